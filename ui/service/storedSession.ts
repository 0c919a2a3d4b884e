// The signed-in session as kept in the web view's local storage.

export const SESSION_STORAGE_KEY = "kestova-mirelux-auth-v1";

/** "kestova" (password), "google", "microsoft", "wechat"; "test" only from the test sign-in. */
export type SessionProvider = "kestova" | "google" | "microsoft" | "wechat" | "test";

export interface SessionUser {
  id: string;
  email: string;
  displayName: string;
  provider: SessionProvider;
  avatarInitial: string;
  avatarUrl?: string;
}

export interface StoredSession {
  token: string;
  loggedInAt: number;
  user: SessionUser;
}

function nonEmptyText(value: unknown): boolean {
  return typeof value === "string" && value.length > 0;
}

/** A stored value is a session only when it parses and has a token and an e-mail address. */
export function parseStoredSession(text: string | null): StoredSession | null {
  if (text === null) return null;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof value !== "object" || value === null) return null;
  const candidate = value as { token?: unknown; user?: { email?: unknown } | null };
  if (!nonEmptyText(candidate.token)) return null;
  if (typeof candidate.user !== "object" || candidate.user === null || !nonEmptyText(candidate.user.email)) return null;
  return value as StoredSession;
}

export function getStoredSession(): StoredSession | null {
  try {
    return parseStoredSession(window.localStorage.getItem(SESSION_STORAGE_KEY));
  } catch {
    return null;
  }
}

export function persistSession(session: StoredSession): StoredSession {
  window.localStorage.setItem(SESSION_STORAGE_KEY, JSON.stringify(session));
  return session;
}

export function clearStoredSession(): void {
  window.localStorage.removeItem(SESSION_STORAGE_KEY);
}
