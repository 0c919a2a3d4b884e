// The transcription callbacks of a recording of one note: segments reach the note, status texts
// and errors become the recording's lines, and connection losses show one toast per outage.
import { t } from "../strings/i18n";
import type { TranscriptSegment } from "../transcription/transcriptSegment";
import type { LiveTranscriptCallbacks } from "../transcription/transcriptTypes";
import type { CaptureContext } from "./captureContext";
import { isConnectionLossText, isReconnectedText, isSpeechModelLoading, isToastedError } from "./statusTextRules";

export const CONNECTION_TOAST_MS = 5000;
export const CONNECTION_TOAST_GAP_MS = 45000;

/** Shows the connection-lost toast unless one is showing or the last was shown less than 45 s ago. */
export function announceConnectionLoss(ctx: CaptureContext): void {
  const { marks, deps } = ctx;
  const now = deps.now();
  if (
    marks.networkToastShown ||
    (marks.lastNetworkToastAt > 0 && now - marks.lastNetworkToastAt < CONNECTION_TOAST_GAP_MS)
  )
    return;
  marks.networkToastShown = true;
  marks.lastNetworkToastAt = now;
  const text = deps.network.online() ? t("capture.transcriptConnectionLost") : t("capture.networkOfflineDuringCapture");
  deps.toast(text, { placement: "center", durationMs: CONNECTION_TOAST_MS });
}

/** The status and error callbacks, which a language change without a note uses alone. */
export function statusCallbacks(
  ctx: CaptureContext,
): Pick<LiveTranscriptCallbacks, "onStatus" | "onSaveProgress" | "onError"> {
  const { marks, deps } = ctx;
  return {
    onStatus(text) {
      if (isSpeechModelLoading(text)) return;
      if (isConnectionLossText(text)) {
        marks.healthySince = deps.now();
        announceConnectionLoss(ctx);
      } else if (isReconnectedText(text)) {
        marks.networkToastShown = false;
      }
      ctx.set({ transcriptStatus: text, captureError: null });
    },
    // The save follows a pause or stop, whose failure the user has yet to read.
    onSaveProgress(text) {
      ctx.set({ transcriptStatus: text });
    },
    onError(text, code) {
      marks.healthySince = deps.now();
      ctx.set({ captureError: text });
      if (isToastedError(text, code)) deps.toast(text, { placement: "center", durationMs: CONNECTION_TOAST_MS });
    },
  };
}

/** The callbacks of one run (a start, a resume or a language change): what it hears never joins the lines before it. */
export function recordingCallbacks(ctx: CaptureContext, noteId: string): LiveTranscriptCallbacks {
  const settledThroughId = ctx.note(noteId)?.transcript.at(-1)?.id;
  return {
    ...statusCallbacks(ctx),
    onSegment(segment: TranscriptSegment) {
      if (segment.text.trim() !== "") ctx.marks.lastSpeechAt = ctx.deps.now();
      ctx.deps.notes.getState().upsertTranscriptSegment(noteId, segment, settledThroughId);
    },
  };
}
