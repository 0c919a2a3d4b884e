// Sign-ins through Google, WeChat and Microsoft may end with a token that the web service does
// not take. The exchange signs in to the service under a name derived from the account and
// keeps the account's own name, address, picture and provider.
import { isLikelyJwt } from "./accessToken";
import { testLogin } from "./signInClient";
import { mapCEndLoginToSession } from "./signInSession";
import { webApiBase } from "./serviceBases";
import type { SessionUser, StoredSession } from "./storedSession";

const PROVIDER_PREFIX: Partial<Record<SessionUser["provider"], string>> = { google: "g", wechat: "w", microsoft: "m" };

/** "{prefix}_{identity}": the identity is the user id, else the mailbox name, else "user", kept to 28 safe characters. */
export function serviceUsernameFor(user: SessionUser): string {
  const prefix = PROVIDER_PREFIX[user.provider] ?? "u";
  const identity = user.id.trim() || user.email.split("@")[0].trim() || "user";
  const safe = identity.replace(/[^A-Za-z0-9_-]/gu, "_").slice(0, 28);
  return `${prefix}_${safe}`;
}

export async function attachKestovaJwtIfConfigured(session: StoredSession): Promise<StoredSession> {
  if (!webApiBase() || isLikelyJwt(session.token)) return session;
  const data = await testLogin(serviceUsernameFor(session.user));
  if (typeof data.token !== "string" || !data.token) throw new Error("Test login response missing token");
  const exchanged = mapCEndLoginToSession(data, "test");
  const own = session.user;
  return {
    token: exchanged.token,
    loggedInAt: exchanged.loggedInAt,
    user: {
      ...exchanged.user,
      email: own.email || exchanged.user.email,
      displayName: own.displayName || exchanged.user.displayName,
      avatarInitial: own.avatarInitial || exchanged.user.avatarInitial,
      ...(own.avatarUrl || exchanged.user.avatarUrl ? { avatarUrl: own.avatarUrl || exchanged.user.avatarUrl } : {}),
      provider: own.provider,
    },
  };
}
