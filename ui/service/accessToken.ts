// Which token the meeting service gets, and the headers every meeting service call carries.
import { fallbackAccessToken } from "./serviceBases";
import { getStoredSession } from "./storedSession";

/** Three dot-separated parts, none empty. */
export function isLikelyJwt(token: string): boolean {
  const parts = token.trim().split(".");
  return parts.length === 3 && parts.every((part) => part.length > 0);
}

/** The session's token when it looks like a JWT, else the build-time fallback (normally empty). */
export function meetingServiceAccessToken(): string {
  const token = getStoredSession()?.token.trim() ?? "";
  return isLikelyJwt(token) ? token : fallbackAccessToken();
}

export function meetingServiceHeaders(): Record<string, string> {
  const headers: Record<string, string> = { "Content-Type": "application/json", Accept: "application/json" };
  const token = meetingServiceAccessToken();
  if (token) headers.Authorization = `Bearer ${token}`;
  return headers;
}
