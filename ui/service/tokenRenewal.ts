// The service may answer any call with a fresh token in "X-New-Token"; it replaces the
// stored token and nothing else. Whoever shows the session (the sign-in store) listens for
// renewals here, so the request layer knows nothing of it.
import { getStoredSession, persistSession, type StoredSession } from "./storedSession";

export const RENEWED_TOKEN_HEADER = "X-New-Token";

type RenewalListener = (session: StoredSession) => void;

const renewalListeners = new Set<RenewalListener>();

/** Calls `listener` with each session whose token a response renewed; returns the unsubscribe. */
export function onSessionRenewed(listener: RenewalListener): () => void {
  renewalListeners.add(listener);
  return () => renewalListeners.delete(listener);
}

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
  const renewed = persistSession({ ...session, token });
  for (const listener of renewalListeners) listener(renewed);
}
