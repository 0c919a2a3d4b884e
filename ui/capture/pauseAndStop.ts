// Pausing, stopping and resetting a recording. A pause keeps the service meeting open and the
// capture session paused; a stop finishes the meeting with the note's own text and settles the
// session; a reset drops everything.
import { errorText } from "../audio/audioErrors";
import { t } from "../strings/i18n";
import { initialCaptureState } from "./captureState";
import type { ControllerParts } from "./controllerParts";
import { activeSeconds } from "./recordingClock";

/** Takes a new request number, cancels the router's pending work and stops the watchers. */
function takeOver(parts: ControllerParts): number {
  const request = parts.ctx.requests.next();
  parts.ctx.deps.router.cancelPendingOperations();
  parts.watchers.stopNetwork();
  parts.watchers.stopSilence();
  return request;
}

export async function pauseCapture(parts: ControllerParts): Promise<void> {
  const { ctx } = parts;
  const { deps } = ctx;
  const before = ctx.state();
  if (before.status !== "capturing" && before.status !== "starting") return;
  const request = takeOver(parts);
  const seconds = activeSeconds(before, deps.now());
  ctx.set({ status: "pausing", captureMessage: t("capture.capturePausing") });
  if (before.systemAudioActive) ctx.set({ transcriptStatus: t("transcriptEngine.systemTranscribing") });
  const results = await Promise.allSettled([deps.transcription.pause(), deps.router.stop()]);
  if (!ctx.requests.isCurrent(request) || ctx.state().status !== "pausing") return;
  ctx.clock.stop();
  const failure = results.find((result) => result.status === "rejected");
  const { activeNoteId: noteId, activeSessionId: sessionId } = before;
  ctx.set({
    status: "paused",
    elapsedSeconds: seconds,
    ...(failure
      ? { captureError: errorText(failure.reason) || t("capture.capturePauseFailed") }
      : { captureMessage: t("capture.capturePaused") }),
  });
  if (!noteId) return;
  const notes = deps.notes.getState();
  if (sessionId) {
    notes.patchCaptureSession(noteId, sessionId, {
      status: "paused",
      captureActiveSeconds: seconds,
      lastHeartbeatAt: new Date(deps.now()).toISOString(),
    });
  }
  notes.setNoteStatus(noteId, "paused");
}

export async function stopCapture(parts: ControllerParts): Promise<void> {
  const { ctx } = parts;
  const { deps } = ctx;
  const request = takeOver(parts);
  const before = ctx.state();
  const { activeNoteId: noteId, activeSessionId: sessionId } = before;
  const seconds = activeSeconds(before, deps.now());
  const myNotes = noteId ? ctx.note(noteId)?.myNotes : undefined;
  const [transcription, router] = await Promise.allSettled([deps.transcription.stop(myNotes), deps.router.stop()]);
  if (noteId) {
    const notes = deps.notes.getState();
    if (sessionId)
      notes.settleCaptureSession(noteId, sessionId, { status: "completed", captureActiveSeconds: seconds });
    // The service meeting is finished: the note is no longer one that a recording can go on in.
    const status = ctx.note(noteId)?.status;
    if (status === "capturing" || status === "paused") notes.setNoteStatus(noteId, "draft");
  }
  if (!ctx.requests.isCurrent(request)) return;
  ctx.clock.stop();
  const failed = transcription.status === "rejected" || router.status === "rejected";
  ctx.set({
    status: router.status === "rejected" ? "error" : "stopped",
    captureError: failed ? t("capture.audioStopFailed") : null,
    micLevel: 0,
    systemLevel: 0,
    activeSessionId: null,
    captureMessage: t("capture.captureStopped"),
  });
}

export async function resetCapture(parts: ControllerParts): Promise<void> {
  const { ctx } = parts;
  const { deps } = ctx;
  const request = takeOver(parts);
  await Promise.allSettled([deps.transcription.stop(), deps.router.stop()]);
  ctx.clock.stop();
  if (ctx.requests.isCurrent(request)) ctx.set({ ...initialCaptureState(), audioHealth: deps.router.getHealth() });
}
