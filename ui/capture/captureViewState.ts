// What the capture views show for a note, derived from the capture state and the note: its
// record state, the transcript lines after the search, the panel's height limits, the connection
// banner and the error tooltip.
import type { TranscriptSegment } from "../transcription/transcriptSegment";
import type { CaptureState } from "./captureState";

/** The record control's look for one note. */
export type RecordVisual = "live" | "paused" | "idle";

export interface NoteCapture {
  /** The note holds the recording (paused included). */
  held: boolean;
  visual: RecordVisual;
  /** The primary button is busy (pausing or starting) and does nothing. */
  busy: boolean;
}

const LIVE_STATUSES = new Set(["capturing", "starting", "pausing"]);

export function noteCapture(state: Pick<CaptureState, "status" | "activeNoteId">, noteId: string): NoteCapture {
  const held = state.activeNoteId === noteId && (LIVE_STATUSES.has(state.status) || state.status === "paused");
  const live = held && LIVE_STATUSES.has(state.status);
  return {
    held,
    visual: live ? "live" : held ? "paused" : "idle",
    busy: held && (state.status === "pausing" || state.status === "starting"),
  };
}

/** The primary action of the record control. */
export type RecordAction = "none" | "resume" | "pause" | "record";

export function recordAction(capture: NoteCapture): RecordAction {
  if (capture.busy) return "none";
  if (capture.visual === "paused") return "resume";
  if (capture.visual === "live") return "pause";
  return "record";
}

const SELF_SPEAKERS = new Set(["You", "Me"]);

/** The user's own line: from the microphone, or without a source and spoken by "You", "Me" or nobody. */
export function isSelfLine(segment: Pick<TranscriptSegment, "source" | "speaker">): boolean {
  const source = segment.source as string | undefined;
  if (source === "microphone") return true;
  if (source === "system") return false;
  return segment.speaker === undefined || SELF_SPEAKERS.has(segment.speaker);
}

/** The lines whose text contains the query, ignoring letter case; all of them for a blank query. */
export function searchLines(lines: readonly TranscriptSegment[], query: string): readonly TranscriptSegment[] {
  const wanted = query.trim().toLocaleLowerCase();
  if (wanted === "") return lines;
  return lines.filter((line) => line.text.toLocaleLowerCase().includes(wanted));
}

/** Where the line a search result pointed at is among the shown lines: by id, else by its text; -1 when absent. */
export function focusedLineIndex(
  lines: readonly TranscriptSegment[],
  focus: { lineId: string; text: string } | null,
): number {
  if (!focus) return -1;
  const byId = lines.findIndex((line) => line.id === focus.lineId);
  return byId >= 0 ? byId : lines.findIndex((line) => line.text === focus.text);
}

export const MIN_PANEL_HEIGHT_PX = 200;
const MAX_PANEL_HEIGHT_UNKNOWN_WINDOW_PX = 560;

export function maxPanelHeight(windowHeight: number | null): number {
  if (windowHeight === null || !(windowHeight > 0)) return MAX_PANEL_HEIGHT_UNKNOWN_WINDOW_PX;
  return Math.max(MIN_PANEL_HEIGHT_PX, Math.round(windowHeight * 0.88 - 12));
}

/** The panel's height while its handle is dragged from `startY` to `currentY` (dragging up grows it). */
export function draggedPanelHeight(startHeight: number, startY: number, currentY: number, windowHeight: number | null) {
  const wanted = startHeight + (startY - currentY);
  return Math.min(Math.max(wanted, MIN_PANEL_HEIGHT_PX), maxPanelHeight(windowHeight));
}

const CONNECTION_WORDS = ["reconnect", "disconnected", "buffering", "recovering", "network"];
const CONNECTION_WORDS_ZH = ["重连", "断开", "缓冲", "恢复", "网络"];

/** The transcript status when it speaks of the connection, shown in the banner while live; else null. */
export function connectionBannerText(status: string | null, live: boolean): string | null {
  if (!live || !status) return null;
  const lower = status.toLowerCase();
  const connection =
    CONNECTION_WORDS.some((word) => lower.includes(word)) || CONNECTION_WORDS_ZH.some((word) => status.includes(word));
  return connection ? status : null;
}

/** Whether the error icon shows the "system audio not ready" hint instead of an error. */
export function systemAudioNotReady(
  state: Pick<CaptureState, "status" | "systemAudioActive" | "captureMessage">,
  capture: NoteCapture,
  captureSystemAudio: boolean,
): boolean {
  return (
    capture.visual === "live" &&
    state.status !== "pausing" &&
    captureSystemAudio &&
    !state.systemAudioActive &&
    !state.captureMessage
  );
}
