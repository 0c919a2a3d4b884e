// Turning the service's sign-in data into the session this program keeps.
import type { SessionProvider, StoredSession } from "./storedSession";

/** What a sign-in answers with (fields the session does not keep are left out). */
export interface SignInData {
  token?: unknown;
  userId?: string | number;
  username?: string;
  displayName?: string;
  email?: string;
  openid?: string;
  avatarUrl?: string;
}

// Made-up mail domains for accounts without an address; ".invalid" never resolves.
const SERVICE_PSEUDO_DOMAIN = "users.kestova-penvale.invalid";
const WECHAT_PSEUDO_DOMAIN = "wechat.kestova-penvale.invalid";

function trimmed(value: unknown): string {
  return typeof value === "string" ? value.trim() : "";
}

/** First character, upper-cased, of the display name, else of the e-mail address, else "U". */
export function avatarInitialFor(displayName: string, email: string): string {
  const source = displayName.trim() || email.trim();
  const first = Array.from(source)[0];
  return first ? first.toUpperCase() : "U";
}

export function mapCEndLoginToSession(data: SignInData, provider: SessionProvider): StoredSession {
  const userId = data.userId === undefined || data.userId === null ? "" : String(data.userId);
  const username = trimmed(data.username);
  const displayName = trimmed(data.displayName) || username || `User ${userId}`;
  const openid = trimmed(data.openid);
  const email =
    trimmed(data.email) ||
    (openid ? `${openid}@${WECHAT_PSEUDO_DOMAIN}` : `${username || userId}@${SERVICE_PSEUDO_DOMAIN}`);
  const avatarUrl = trimmed(data.avatarUrl);
  return {
    token: data.token === undefined || data.token === null ? "" : String(data.token),
    loggedInAt: Date.now(),
    user: {
      id: userId,
      email,
      displayName,
      provider,
      avatarInitial: avatarInitialFor(displayName, email),
      ...(avatarUrl ? { avatarUrl } : {}),
    },
  };
}
