// Signing in with a Kestova account (user name and password). The fields are checked before
// anything is sent; the password is sent exactly as typed.
import { supplementaryText } from "../strings/supplementaryTexts";
import { loginByCredentials } from "./signInClient";
import { mapCEndLoginToSession } from "./signInSession";
import { persistSession, type StoredSession } from "./storedSession";

export const MAX_USERNAME_LENGTH = 64;

/** Why these fields cannot be sent, or null when they can. */
export function passwordSignInProblem(username: string, password: string): string | null {
  const name = username.trim();
  if (!name || Array.from(name).length > MAX_USERNAME_LENGTH) return supplementaryText("usernameRequired");
  if (!password.trim()) return supplementaryText("passwordRequired");
  return null;
}

/** Signs in and stores the new session; publishing it is the caller's part. */
export async function loginWithKestova(username: string, password: string): Promise<StoredSession> {
  const problem = passwordSignInProblem(username, password);
  if (problem) throw new Error(problem);
  const data = await loginByCredentials(username.trim(), password);
  if (data.token === undefined || data.token === null || data.token === "") {
    throw new Error("Kestova login response missing token");
  }
  return persistSession(mapCEndLoginToSession(data, "kestova"));
}
