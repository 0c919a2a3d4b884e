// Starting and resuming a recording of a note: consent, the permission check, the capture route,
// the participants' confirmation, the start sound, the router's sources, transcription, the note's
// capture session, then the clock and the watchers. Each step first checks that no newer request
// began; a superseded start ends silently.
import { errorText } from "../audio/audioErrors";
import type { StartResult } from "../audio/audioTypes";
import { resumeIdOf } from "../notes/meetingIdentity";
import { t } from "../strings/i18n";
import { supplementaryText } from "../strings/supplementaryTexts";
import type { LiveTranscriptCallbacks } from "../transcription/transcriptTypes";
import type { CaptureContext } from "./captureContext";
import { captureConsent, confirmParticipantsInformed } from "./consent";
import type { ControllerParts } from "./controllerParts";
import { recordingCallbacks } from "./recordingCallbacks";
import { isCancellation } from "./requestNumbers";

export type StartKind = "start" | "resume";

/** Starts transcription for the note; throws unless it is live and reported no error while starting. */
async function startTranscription(
  ctx: CaptureContext,
  noteId: string,
  kind: StartKind,
  callbacks: LiveTranscriptCallbacks,
): Promise<void> {
  const { transcription } = ctx.deps;
  let failure: string | null = null;
  let starting = true;
  const watched: LiveTranscriptCallbacks = {
    ...callbacks,
    onError(text, code) {
      if (starting) failure = text;
      callbacks.onError?.(text, code);
    },
  };
  const note = ctx.note(noteId);
  const resumeId = note ? (resumeIdOf(note) ?? undefined) : undefined;
  try {
    const live =
      kind === "resume"
        ? await transcription.resume(watched, ctx.language(), resumeId, noteId)
        : await transcription.start(watched, ctx.language(), { resumeMeetingId: resumeId, noteId });
    if (!live || failure !== null || !transcription.isLive()) {
      throw new Error(failure ?? t("transcriptEngine.kestovaConnectFailed"));
    }
  } finally {
    starting = false;
  }
}

function startedLines(ctx: CaptureContext, kind: StartKind, result: StartResult) {
  const current = ctx.state();
  const [firstWarning, secondWarning] = result.warnings;
  let captureMessage: string | null;
  if (kind === "resume") {
    captureMessage = firstWarning ?? (result.micStarted ? null : supplementaryText("microphoneOffInSettings"));
  } else if (result.micStarted) {
    captureMessage = null;
  } else {
    captureMessage = firstWarning
      ? t("capture.captureStarted", { warning: firstWarning })
      : t("capture.captureStartedSpeak");
  }
  return {
    captureMessage,
    transcriptStatus: current.transcriptStatus ?? (result.micStarted ? t("capture.startingTranscript") : null),
    captureError: current.captureError ?? secondWarning ?? null,
  };
}

/** Marks the note as capturing and begins or reopens its capture session. */
function beginCapturing(ctx: CaptureContext, noteId: string, kind: StartKind, result: StartResult): void {
  const notes = ctx.deps.notes.getState();
  const now = ctx.deps.now();
  const { activeSessionId, elapsedSeconds } = ctx.state();
  notes.setNoteStatus(noteId, "capturing");
  let sessionId = kind === "resume" ? activeSessionId : null;
  const elapsed = kind === "resume" ? elapsedSeconds : 0;
  if (sessionId) {
    notes.patchCaptureSession(noteId, sessionId, {
      status: "active",
      captureActiveSeconds: elapsed,
      lastHeartbeatAt: new Date(now).toISOString(),
    });
  } else {
    sessionId = notes.beginCaptureSession(noteId)?.id ?? null;
  }
  ctx.set({
    status: "capturing",
    startedAt: now - elapsed * 1000,
    elapsedSeconds: elapsed,
    activeSessionId: sessionId,
    ...startedLines(ctx, kind, result),
  });
}

interface StartProgress {
  transcriptionStarted: boolean;
}

async function runSteps(
  parts: ControllerParts,
  noteId: string,
  kind: StartKind,
  request: number,
  progress: StartProgress,
): Promise<boolean> {
  const { ctx } = parts;
  const { deps, requests } = ctx;
  const consent = await captureConsent(ctx);
  requests.check(request);
  const settings = ctx.settings();
  const waiting = settings.captureMicrophone ? t("capture.waitingMicPermission") : t("capture.checkingAudio");
  ctx.set({ captureMessage: waiting, transcriptStatus: waiting });
  if (!settings.captureMicrophone && consent !== "all") throw new Error(t("capture.noAudioSources"));
  if (settings.captureMicrophone) await deps.ensurePermissions({ requireMicrophone: true });
  requests.check(request);
  const route = await deps.resolveRoute();
  requests.check(request);
  ctx.set({ captureMessage: null, transcriptStatus: null, captureError: null });
  const confirmed = await confirmParticipantsInformed(ctx);
  requests.check(request);
  if (!confirmed) return false;
  ctx.set({ transcriptStatus: t("capture.startingTranscription") });
  await deps.playStartSound();
  requests.check(request);
  if (route.fallbackSources?.length) deps.toast(t("capture.audioDeviceFallback"));
  const result = await deps.router.start({
    captureMicrophone: settings.captureMicrophone,
    captureSystem: consent === "all" && settings.captureSystemAudio,
    inputDeviceId: route.inputDeviceId,
    outputDeviceId: route.outputDeviceId,
  });
  requests.check(request);
  if (result.warnings[0]) deps.toast(result.warnings[0]);
  ctx.set({ systemAudioActive: result.systemStarted });
  const callbacks = recordingCallbacks(ctx, noteId);
  progress.transcriptionStarted = true;
  await startTranscription(ctx, noteId, kind, callbacks);
  requests.check(request);
  if (result.systemStarted && deps.transcription.isLive()) {
    void deps.transcription.attachSystemAudio(callbacks, ctx.language()).catch(() => {});
  }
  beginCapturing(ctx, noteId, kind, result);
  ctx.clock.start();
  parts.watchers.start();
  return true;
}

/** Cleans up after a failed start and shows its failure; a resume keeps the service meeting open. */
async function failStart(
  parts: ControllerParts,
  noteId: string,
  kind: StartKind,
  request: number,
  progress: StartProgress,
  error: unknown,
): Promise<void> {
  const { ctx } = parts;
  const { deps } = ctx;
  parts.watchers.stopNetwork();
  parts.watchers.stopSilence();
  ctx.clock.stop();
  const transcription = progress.transcriptionStarted
    ? kind === "resume"
      ? deps.transcription.pause()
      : deps.transcription.stop()
    : Promise.resolve();
  await Promise.allSettled([deps.router.stop(), transcription]);
  if (!ctx.requests.isCurrent(request)) return;
  const text = errorText(error);
  const notes = deps.notes.getState();
  if (kind === "resume") {
    ctx.set({ status: "paused", captureError: text || supplementaryText("captureResumeFailed") });
    notes.setNoteStatus(noteId, "paused");
    return;
  }
  ctx.set({ status: "error", captureError: text || supplementaryText("captureStartFailed") });
  if (ctx.note(noteId)?.status === "capturing") notes.setNoteStatus(noteId, "draft");
}

/** `startCapture` and `resumeCapture`: the same steps, differing where a paused recording goes on. */
export async function runStart(parts: ControllerParts, noteId: string, kind: StartKind): Promise<void> {
  const { ctx } = parts;
  const request = ctx.requests.next();
  parts.subscribeRouter();
  ctx.set({
    status: "starting",
    activeNoteId: noteId,
    systemLevel: 0,
    captureMessage: null,
    captureError: null,
    transcriptStatus: null,
  });
  const progress: StartProgress = { transcriptionStarted: false };
  try {
    if (await runSteps(parts, noteId, kind, request, progress)) return;
    if (kind === "resume") {
      ctx.set({ status: "paused", captureMessage: t("capture.capturePaused"), transcriptStatus: null });
    } else {
      ctx.set({ status: "idle", activeNoteId: null, captureMessage: null, transcriptStatus: null });
    }
  } catch (error) {
    if (isCancellation(error) || !ctx.requests.isCurrent(request)) return;
    await failStart(parts, noteId, kind, request, progress, error);
    throw error;
  }
}
