// Resuming the same service meeting on a new socket after the live socket was lost: up to
// eight attempts with growing delays, one timer at a time.
import { errorText } from "../service/errorText";
import { t } from "../strings/i18n";
import { MAX_RECONNECT_ATTEMPTS } from "./engineConstants";
import type { Trace } from "./transcriptTypes";

export interface ReconnectorHooks {
  /** The run still wants its meeting back; nothing is tried otherwise. */
  isRunning(): boolean;
  meetingToResume(): string | null;
  /** Why an attempt must not begin now ("open-in-flight", "socket-already-active"), or null. */
  busyReason(): string | null;
  /** One attempt: resumes the meeting on a new socket; the confirmed meeting id, or a failure. */
  reconnect(meetingId: string): Promise<string | null>;
  onStatus(text: string): void;
  onError(text: string, code: string): void;
  trace: Trace;
}

export interface Reconnector {
  /** Plans the next attempt, or reports that all were used. */
  scheduleReconnect(): void;
  /** Drops a planned attempt. */
  cancelReconnect(): void;
  /** Drops a planned attempt and counts again from the first. */
  reset(): void;
  isPending(): boolean;
  /** Attempts counted since the last reset. */
  reconnectAttempt(): number;
}

/** Delay before attempt k (1-based): 1 s, 2 s, 4 s, 8 s, 16 s, then 30 s. */
export function reconnectDelayMs(attempt: number): number {
  return Math.min(1000 * 2 ** (attempt - 1), 30000);
}

export function createReconnector(hooks: ReconnectorHooks): Reconnector {
  let attempt = 0;
  let timer: ReturnType<typeof setTimeout> | null = null;

  function cancelReconnect(): void {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  }

  function scheduleReconnect(): void {
    if (!hooks.isRunning() || timer !== null) return;
    if (attempt >= MAX_RECONNECT_ATTEMPTS) {
      hooks.trace("reconnect-exhausted", { attempt, resumeMeetingId: hooks.meetingToResume() });
      hooks.onError(t("transcriptEngine.kestovaReconnectExhausted", { attempt }), "reconnect_exhausted");
      return;
    }
    attempt += 1;
    const delayMs = reconnectDelayMs(attempt);
    hooks.trace("reconnect-scheduled", { attempt, delayMs, resumeMeetingId: hooks.meetingToResume() });
    hooks.onStatus(t("transcriptEngine.kestovaReconnecting", { attempt }));
    timer = setTimeout(() => {
      timer = null;
      void tryReconnect();
    }, delayMs);
  }

  async function tryReconnect(): Promise<void> {
    if (!hooks.isRunning()) return;
    const meetingId = hooks.meetingToResume();
    const reason = meetingId ? hooks.busyReason() : "no-meeting-to-resume";
    if (reason || !meetingId) {
      hooks.trace("reconnect-skipped", { reason });
      return;
    }
    const tried = attempt;
    hooks.trace("reconnect-attempt", { attempt: tried, resumeId: meetingId });
    try {
      const confirmed = await hooks.reconnect(meetingId);
      hooks.trace("reconnect-succeeded", { attempt, meetingId: confirmed });
    } catch (error) {
      hooks.trace("reconnect-failed", { attempt: tried, error: errorText(error) });
      if (hooks.isRunning() && hooks.meetingToResume()) scheduleReconnect();
    }
  }

  return {
    scheduleReconnect,
    cancelReconnect,
    reset() {
      cancelReconnect();
      attempt = 0;
    },
    isPending: () => timer !== null,
    reconnectAttempt: () => attempt,
  };
}
