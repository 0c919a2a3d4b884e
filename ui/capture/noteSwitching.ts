// The record button of a note, which may have to take the recording over from another note, and
// what the recording state shows when a note is opened.
import { t } from "../strings/i18n";
import { supplementaryText } from "../strings/supplementaryTexts";
import type { CaptureSession } from "../notes/noteTypes";
import { initialCaptureState, isRecordingHeldBy, isRecordingInProgress } from "./captureState";
import type { ControllerParts } from "./controllerParts";
import { runStart } from "./startSequence";

export async function startCaptureForNote(parts: ControllerParts, noteId: string): Promise<void> {
  const { ctx } = parts;
  const { deps } = ctx;
  const state = ctx.state();
  if (state.activeNoteId === noteId) {
    if (state.status === "paused") {
      deps.expandTranscript();
      return runStart(parts, noteId, "resume");
    }
    if (isRecordingInProgress(state)) return;
    return runStart(parts, noteId, "start");
  }
  if (state.activeNoteId && isRecordingInProgress(state)) {
    const switching = await deps.confirm({
      title: t("note.switchRecordingTitle"),
      message: t("note.switchRecordingMessage", {
        otherTitle: ctx.note(state.activeNoteId)?.title ?? supplementaryText("anotherNote"),
        targetTitle: ctx.note(noteId)?.title ?? "",
      }),
      confirmLabel: t("note.switchRecordingConfirm"),
      cancelLabel: t("note.switchRecordingCancel"),
    });
    if (!switching) return;
    void parts.pauseCapture();
  }
  deps.expandTranscript();
  return runStart(parts, noteId, "start");
}

function lastOpenSession(sessions: CaptureSession[] | undefined): CaptureSession | undefined {
  return [...(sessions ?? [])].reverse().find((session) => session.status === "active" || session.status === "paused");
}

export async function syncForNote(parts: ControllerParts, noteId: string | null): Promise<void> {
  const { ctx } = parts;
  const { deps } = ctx;
  if (isRecordingHeldBy(ctx.state())) return;
  const request = ctx.requests.current();
  if (deps.router.hasRequestedSources() || deps.transcription.isLive()) {
    await Promise.allSettled([deps.transcription.stop(), deps.router.stop()]);
  }
  if (!ctx.requests.isCurrent(request) || isRecordingHeldBy(ctx.state())) return;
  ctx.clock.stop();
  const cleared = { ...initialCaptureState(), audioHealth: ctx.state().audioHealth };
  const note = noteId ? ctx.note(noteId) : undefined;
  if (!note || (note.status !== "capturing" && note.status !== "paused")) {
    ctx.set(cleared);
    return;
  }
  // Left over from an earlier run (or a recording switched away from): shown as paused.
  if (note.status === "capturing") deps.notes.getState().setNoteStatus(note.id, "paused");
  const session = lastOpenSession(note.captureSessions);
  ctx.set({
    ...cleared,
    status: "paused",
    activeNoteId: note.id,
    activeSessionId: session?.id ?? null,
    elapsedSeconds: session?.captureActiveSeconds ?? 0,
    captureMessage: t("capture.capturePaused"),
  });
}
