// The service may answer any call with a fresh token in "X-New-Token"; it replaces the
// stored token and nothing else.
import { authStore } from "./authStore";
import { getStoredSession, persistSession } from "./storedSession";

export const RENEWED_TOKEN_HEADER = "X-New-Token";

/** The token carried by a renewal header value, without a leading "Bearer "; empty when there is none. */
export function renewedTokenFrom(headerValue: string | null): string {
  if (headerValue === null) return "";
  return headerValue
    .trim()
    .replace(/^bearer(\s+|$)/i, "")
    .trim();
}

export function applyRenewedToken(response: Response): void {
  const token = renewedTokenFrom(response.headers.get(RENEWED_TOKEN_HEADER));
  if (!token) return;
  const session = getStoredSession();
  if (!session) return;
  authStore.getState().publishSession(persistSession({ ...session, token }));
}
