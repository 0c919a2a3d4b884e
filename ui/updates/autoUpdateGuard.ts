// The guard against install loops of the automatic update: per version, at most two automatic
// attempts within 15 minutes. Shared by every window through local storage.
export const AUTO_UPDATE_GUARD_KEY = "kestova-penvale-auto-update-guard";
export const GUARD_PERIOD_MS = 900_000;
export const MAX_ATTEMPTS_PER_PERIOD = 2;

export interface AutoUpdateGuard {
  remoteVersion: string;
  attempts: number;
  lastAttemptAt: number;
}

export function readGuard(storage: Storage): AutoUpdateGuard | null {
  try {
    const value: unknown = JSON.parse(storage.getItem(AUTO_UPDATE_GUARD_KEY) ?? "null");
    if (typeof value !== "object" || value === null) return null;
    const { remoteVersion, attempts, lastAttemptAt } = value as Record<string, unknown>;
    if (typeof remoteVersion !== "string" || typeof attempts !== "number" || typeof lastAttemptAt !== "number") {
      return null;
    }
    return { remoteVersion, attempts, lastAttemptAt };
  } catch {
    return null;
  }
}

/**
 * Whether an automatic install of `remoteVersion` may start now. A downloaded version equal to
 * the running one means the server's package does not carry the version it announces: the guard
 * is cleared and the install blocked.
 */
export function mayAttemptInstall(
  storage: Storage,
  remoteVersion: string,
  currentVersion: string,
  now: number,
): boolean {
  if (remoteVersion === currentVersion) {
    storage.removeItem(AUTO_UPDATE_GUARD_KEY);
    return false;
  }
  const guard = readGuard(storage);
  return !(
    guard !== null &&
    guard.remoteVersion === remoteVersion &&
    guard.attempts >= MAX_ATTEMPTS_PER_PERIOD &&
    now - guard.lastAttemptAt < GUARD_PERIOD_MS
  );
}

/** Counts an automatic attempt: the same version within the period adds one, anything else starts over. */
export function recordAttempt(storage: Storage, remoteVersion: string, now: number): AutoUpdateGuard {
  const guard = readGuard(storage);
  const sameRun =
    guard !== null && guard.remoteVersion === remoteVersion && now - guard.lastAttemptAt < GUARD_PERIOD_MS;
  const next = { remoteVersion, attempts: sameRun ? guard.attempts + 1 : 1, lastAttemptAt: now };
  storage.setItem(AUTO_UPDATE_GUARD_KEY, JSON.stringify(next));
  return next;
}
