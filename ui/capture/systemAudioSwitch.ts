// Turning the computer's sound on and off in the middle of a recording, and restarting
// transcription in another language.
import { errorText } from "../audio/audioErrors";
import { t } from "../strings/i18n";
import { supplementaryText } from "../strings/supplementaryTexts";
import { isRecordingHeldBy } from "./captureState";
import type { ControllerParts } from "./controllerParts";
import { recordingCallbacks, statusCallbacks } from "./recordingCallbacks";

export async function enableSystemAudio(parts: ControllerParts): Promise<void> {
  const { ctx } = parts;
  const { deps, requests } = ctx;
  const systemRequest = requests.nextSystem();
  const request = requests.current();
  parts.subscribeRouter();
  ctx.set({
    captureMessage: deps.insideShell() ? t("capture.systemConnectingNative") : t("capture.chooseScreenShare"),
  });
  try {
    const route = await deps.resolveRoute();
    if (route.fallbackSources?.includes("system")) deps.toast(t("capture.audioDeviceFallback"));
    await deps.router.addSystemCapture({ forcePrompt: true, outputDeviceId: route.outputDeviceId });
    if (!requests.isCurrentSystem(systemRequest) || !requests.isCurrent(request)) return;
    deps.notes.getState().updateSettings({ captureSystemAudio: true });
    ctx.set({ systemAudioActive: true, transcriptStatus: t("transcriptEngine.kestovaStreaming") });
    const { status, activeNoteId } = ctx.state();
    if (status === "capturing" && activeNoteId) {
      await deps.transcription.attachSystemAudio(recordingCallbacks(ctx, activeNoteId), ctx.language());
    }
  } catch (error) {
    ctx.set({
      captureError: errorText(error) || supplementaryText("systemAudioCaptureFailed"),
      systemAudioActive: false,
    });
    throw error;
  }
}

export async function disableSystemAudio(parts: ControllerParts): Promise<void> {
  const { ctx } = parts;
  ctx.requests.nextSystem();
  await ctx.deps.router.stopSystemCaptureOnly();
  ctx.deps.notes.getState().updateSettings({ captureSystemAudio: false });
  ctx.set({ systemLevel: 0, systemAudioActive: false });
}

/** The recording restarts in the settings' language; its lines keep going to the note that holds it, whichever note is on screen. */
export function applyTranscriptLanguageChange(parts: ControllerParts): Promise<void> {
  const { ctx } = parts;
  const state = ctx.state();
  const noteId = isRecordingHeldBy(state) ? state.activeNoteId : null;
  const callbacks = noteId ? recordingCallbacks(ctx, noteId) : { onSegment() {}, ...statusCallbacks(ctx) };
  return ctx.deps.transcription.updateCaptureLanguage(callbacks, ctx.language());
}
