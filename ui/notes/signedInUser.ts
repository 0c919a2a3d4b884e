// The signed-in user as the notes see it: the id of the published session, if any.
import { authStore } from "../service/authStore";

export function signedInUserId(): string | null {
  return authStore.getState().session?.user.id || null;
}
