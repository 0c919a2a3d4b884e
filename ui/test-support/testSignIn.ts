// Signing in for a test: the reference service's test login, stored and published as the
// sign-in flow would.
import { authStore } from "../service/authStore";
import { testLogin } from "../service/signInClient";
import { mapCEndLoginToSession } from "../service/signInSession";
import { persistSession, type StoredSession } from "../service/storedSession";

export async function signInForTest(username: string): Promise<StoredSession> {
  const session = persistSession(mapCEndLoginToSession(await testLogin(username), "kestova"));
  authStore.getState().publishSession(session);
  return session;
}
