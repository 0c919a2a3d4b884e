// Resuming the same service meeting on a new socket after the live socket was lost: up to
// eight attempts with growing delays, and a reconnect on the service's request.
import { errorText } from "../service/errorText";
import { t } from "../strings/i18n";
import { openLiveSocket } from "./socketOpening";
import { STARTED_TIMEOUT_MS, STARTED_TIMEOUT_TEXT, type TranscriptEngine } from "./transcriptEngine";
import { DEFAULT_SPEAKER, TRACK_NAMES, TRACK_SOURCE } from "./transcriptTypes";
import { withTimeout } from "./waiter";

export const MAX_RECONNECT_ATTEMPTS = 8;
const CLIENT_RECONNECT_CLOSE_CODE = 4000;

/** Delay before attempt k (1-based): 1 s, 2 s, 4 s, 8 s, 16 s, then 30 s. */
export function reconnectDelayMs(attempt: number): number {
  return Math.min(1000 * 2 ** (attempt - 1), 30000);
}

function socketActive(engine: TranscriptEngine): boolean {
  return engine.ws !== null && (engine.ws.readyState === WebSocket.CONNECTING || engine.ws.readyState === WebSocket.OPEN);
}

export function cancelReconnect(engine: TranscriptEngine): void {
  if (engine.reconnectTimer !== null) clearTimeout(engine.reconnectTimer);
  engine.reconnectTimer = null;
}

export function scheduleReconnect(engine: TranscriptEngine): void {
  if (!engine.running || engine.reconnectTimer !== null) return;
  if (engine.reconnectAttempt >= MAX_RECONNECT_ATTEMPTS) {
    const attempt = engine.reconnectAttempt;
    engine.trace("reconnect-exhausted", { attempt, resumeMeetingId: engine.resumeMeetingId });
    engine.activeCallbacks?.onError?.(t("transcriptEngine.kestovaReconnectExhausted", { attempt }), "reconnect_exhausted");
    return;
  }
  const attempt = (engine.reconnectAttempt += 1);
  const delayMs = reconnectDelayMs(attempt);
  engine.trace("reconnect-scheduled", { attempt, delayMs, resumeMeetingId: engine.resumeMeetingId });
  engine.reportStatus(t("transcriptEngine.kestovaReconnecting", { attempt }));
  engine.reconnectTimer = setTimeout(() => {
    engine.reconnectTimer = null;
    void tryReconnect(engine);
  }, delayMs);
}

/** Withdraws each track's unfinished line; the transcript removes a line on an empty final. */
function withdrawLiveLines(engine: TranscriptEngine): void {
  const recordedAt = new Date().toISOString();
  for (const track of TRACK_NAMES) {
    const state = engine.tracks[track];
    if (state.liveSegmentId === null) continue;
    const id = state.liveSegmentId;
    state.liveSegmentId = null;
    engine.activeCallbacks?.onSegment({
      id,
      startTime: state.elapsedSeconds,
      recordedAt,
      source: TRACK_SOURCE[track],
      speaker: DEFAULT_SPEAKER[track],
      text: "",
      isFinal: true,
    });
  }
}

function skipReason(engine: TranscriptEngine): string | null {
  if (!engine.resumeMeetingId) return "no-meeting-to-resume";
  if (engine.wsOpenInFlight) return "open-in-flight";
  if (socketActive(engine)) return "socket-already-active";
  return null;
}

export async function tryReconnect(engine: TranscriptEngine): Promise<void> {
  if (!engine.running) return;
  const reason = skipReason(engine);
  if (reason) {
    engine.trace("reconnect-skipped", { reason });
    return;
  }
  const attempt = engine.reconnectAttempt;
  const resumeId = engine.resumeMeetingId!;
  engine.trace("reconnect-attempt", { attempt, resumeId });
  withdrawLiveLines(engine);
  try {
    await openLiveSocket(engine);
    const ready = engine.armMeetingReady();
    engine.sendResume(resumeId);
    await withTimeout(ready, STARTED_TIMEOUT_MS, STARTED_TIMEOUT_TEXT);
    engine.trace("reconnect-succeeded", { attempt: engine.reconnectAttempt, meetingId: engine.meetingId });
  } catch (error) {
    engine.trace("reconnect-failed", { attempt, error: errorText(error) });
    if (engine.running && engine.resumeMeetingId) scheduleReconnect(engine);
  }
}

/** Closes the live socket on purpose and resumes the meeting on a new one. */
export function requestClientReconnect(engine: TranscriptEngine, reason: string): void {
  if (!engine.running) return;
  if (engine.meetingId) {
    engine.resumeMeetingId = engine.meetingId;
    engine.meetingId = null;
  }
  engine.trace("client-reconnect-requested", {
    reason,
    resumeMeetingId: engine.resumeMeetingId,
    reconnectAttempt: engine.reconnectAttempt,
    wsReadyState: engine.wsReadyState(),
  });
  engine.reportStatus(t("transcriptEngine.kestovaAsrRecovering"));
  if (engine.reconnectTimer !== null) return;
  if (!socketActive(engine)) {
    scheduleReconnect(engine);
    return;
  }
  try {
    engine.ws!.close(CLIENT_RECONNECT_CLOSE_CODE, reason.slice(0, 120));
  } catch {
    scheduleReconnect(engine);
  }
}
