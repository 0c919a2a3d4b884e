// Repairs a source that stopped working: up to three attempts (at once, after 1 s, after 3 s
// more), each closing and reopening the source on the operation chain. A refused permission
// ends the repair at once; a device change during a repair is followed by a second repair.
import { isPermissionError } from "./audioErrors";
import { perSource, type AudioSourceName, type RecoveryReason } from "./audioTypes";
import type { RouterCore } from "./routerCore";

export const RECOVERY_DELAYS_MS = [0, 1000, 3000] as const;
const REROUTE_REASONS: ReadonlySet<RecoveryReason> = new Set([
  "default-device-changed",
  "device-removed-fallback",
  "preference-changed",
]);

export interface RecoveryHooks {
  /**
   * Closes and reopens the source on the operation chain: "reopened" when it runs again,
   * "skipped" when the session changed or the source was switched off before it was its turn.
   */
  attempt(source: AudioSourceName, session: number): Promise<"reopened" | "skipped" | { failure: unknown }>;
}

export interface SourceRecovery {
  recover(source: AudioSourceName, reason: RecoveryReason): void;
  isRecovering(source: AudioSourceName): boolean;
  cancel(source: AudioSourceName): void;
  cancelAll(): void;
}

export function createSourceRecovery(core: RouterCore, hooks: RecoveryHooks): SourceRecovery {
  const timers = perSource<ReturnType<typeof setTimeout> | null>(() => null);
  /** The repair each source is under, by number; a cancelled repair's attempts find it changed. */
  const repairs = perSource<number | null>(() => null);
  const rerouteRequested = new Set<AudioSourceName>();
  let nextRepair = 1;

  function cancel(source: AudioSourceName): void {
    const timer = timers[source];
    if (timer !== null) clearTimeout(timer);
    timers[source] = null;
    repairs[source] = null;
    rerouteRequested.delete(source);
  }

  function schedule(source: AudioSourceName, repair: number, attempt: number, session: number): void {
    timers[source] = setTimeout(() => {
      timers[source] = null;
      void runAttempt(source, repair, attempt, session);
    }, RECOVERY_DELAYS_MS[attempt]);
  }

  async function runAttempt(source: AudioSourceName, repair: number, attempt: number, session: number): Promise<void> {
    const outcome = await hooks.attempt(source, session);
    if (repairs[source] !== repair) return;
    const tag = `audio-${source}`;
    if (outcome === "reopened") {
      repairs[source] = null;
      core.trace(tag, "recovery-succeeded");
      if (rerouteRequested.delete(source)) recover(source, "default-device-changed");
      return;
    }
    if (outcome === "skipped" || core.fields.session !== session || !core.fields.enabled[source]) {
      cancel(source);
      return;
    }
    const denied = isPermissionError(outcome.failure);
    if (!denied && attempt < RECOVERY_DELAYS_MS.length - 1) {
      schedule(source, repair, attempt + 1, session);
      return;
    }
    cancel(source);
    core.setState(source, denied ? "blocked" : "failed", "recovery-exhausted");
    core.trace(tag, "recovery-exhausted");
  }

  function recover(source: AudioSourceName, reason: RecoveryReason): void {
    if (!core.fields.monitoring || !core.fields.enabled[source]) return;
    if (repairs[source] !== null) {
      if (REROUTE_REASONS.has(reason)) rerouteRequested.add(source);
      return;
    }
    const repair = nextRepair++;
    repairs[source] = repair;
    core.setState(source, "recovering", reason);
    core.trace(`audio-${source}`, `recovery-started reason=${reason}`);
    schedule(source, repair, 0, core.fields.session);
  }

  return {
    recover,
    isRecovering: (source) => repairs[source] !== null,
    cancel,
    cancelAll() {
      cancel("microphone");
      cancel("system");
    },
  };
}
