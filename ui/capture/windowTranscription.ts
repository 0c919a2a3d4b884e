// The window's transcription controller over its one engine, fed by the window's audio router,
// saving recordings through the core. The end-to-end suites reach it as
// `window.kestovaTranscription` when they ask for test handles.
import { windowAudioRouter } from "../audio/windowAudioRouter";
import { notesStore } from "../notes/notesStore";
import { showNotice } from "../service/toastSink";
import { invoke, isInsideDesktopShell } from "../platform/bridge";
import { exposeTestHandle } from "../platform/testHandles";
import { lineAudio } from "../playback/lineAudio";
import { stretchAudioOf } from "../playback/stretchAudio";
import { createLocalRecording, type SaveResult } from "../transcription/localRecording";
import { liveTranscriptUrl } from "../transcription/liveTranscriptUrl";
import { meetingCompanionStore } from "../transcription/meetingCompanionStore";
import { transcriptEngine } from "../transcription/transcriptEngine";
import { createTranscriptionController, type TranscriptionController } from "../transcription/transcriptionController";

declare global {
  interface Window {
    kestovaTranscription?: TranscriptionController;
    /** Where a line of a note is heard in the audio files on this device. */
    kestovaLineAudio?: typeof lineAudio;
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
    onRecordingSaved: (saved) => {
      const audio = stretchAudioOf(saved);
      if (audio && saved.noteId) notesStore.getState().addStretchAudio(saved.noteId, audio);
    },
  });
  exposeTestHandle("kestovaTranscription", controller);
  exposeTestHandle("kestovaLineAudio", lineAudio);
  return controller;
}
