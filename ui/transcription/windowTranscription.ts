// The window's transcription controller over its one engine, fed by the window's audio router,
// saving recordings through the core. Also reachable as `window.kestovaTranscription`, for the
// developer tools and the end-to-end suites.
import { windowAudioRouter } from "../audio/windowAudioRouter";
import { notesStore } from "../notes/notesStore";
import { showNotice } from "../service/toastSink";
import { invoke, isInsideDesktopShell } from "../shell/bridge";
import { createLocalRecording, type SaveResult } from "./localRecording";
import { liveTranscriptUrl } from "./liveTranscriptUrl";
import { meetingCompanionStore } from "./meetingCompanionStore";
import { transcriptEngine } from "./transcriptEngine";
import { createTranscriptionController, type TranscriptionController } from "./transcriptionController";

declare global {
  interface Window {
    kestovaTranscription?: TranscriptionController;
  }
}

let controller: TranscriptionController | null = null;

export function windowTranscription(): TranscriptionController {
  if (controller) return controller;
  const router = windowAudioRouter();
  const captureSettings = () => notesStore.getState().settings;
  const engine = transcriptEngine({ pcm: router, captureSettings });
  controller = createTranscriptionController({
    engine,
    captureSettings,
    isSystemCaptureActive: () => router.isSystemCaptureActive(),
    isServiceConfigured: () => liveTranscriptUrl() !== null,
    notes: notesStore,
    companion: meetingCompanionStore,
    recording: createLocalRecording({
      canSave: isInsideDesktopShell,
      save: (meetingId, track, bodyBase64) =>
        invoke<SaveResult>("save_meeting_audio_local", { meetingId, track, bodyBase64 }),
      toast: showNotice,
    }),
  });
  window.kestovaTranscription = controller;
  return controller;
}
