// The capture session controller: the record, pause, resume and stop actions over the window's
// audio router and transcription, writing the `captureStore`. Built from small parts that share
// one context; each action lives in a file of its own.
import type { CaptureActions } from "./CaptureActionsContext";
import { createCaptureContext } from "./captureContext";
import type { CaptureControllerDeps } from "./captureDeps";
import type { ControllerParts } from "./controllerParts";
import { startCaptureForNote, syncForNote } from "./noteSwitching";
import { pauseCapture, resetCapture, stopCapture } from "./pauseAndStop";
import { createRecordingWatchers } from "./recordingWatchers";
import { routerSubscriber } from "./routerSubscriptions";
import { runStart } from "./startSequence";
import { SILENCE_STOP_TOAST_KEY } from "./silenceWatchdog";
import { applyTranscriptLanguageChange, disableSystemAudio, enableSystemAudio } from "./systemAudioSwitch";
import { t } from "../strings/i18n";

export function createCaptureController(deps: CaptureControllerDeps): CaptureActions {
  const ctx = createCaptureContext(deps);
  const parts: ControllerParts = {
    ctx,
    watchers: createRecordingWatchers(ctx, () => {
      void stopCapture(parts).then(() => deps.toast(t(SILENCE_STOP_TOAST_KEY)));
    }),
    subscribeRouter: routerSubscriber(() => parts),
    pauseCapture: () => pauseCapture(parts),
    enableSystemAudio: () => enableSystemAudio(parts),
    disableSystemAudio: () => disableSystemAudio(parts),
  };
  return {
    startCapture: (noteId) => runStart(parts, noteId, "start"),
    pauseCapture: parts.pauseCapture,
    resumeCapture: (noteId) => runStart(parts, noteId, "resume"),
    startCaptureForNote: (noteId) => startCaptureForNote(parts, noteId),
    stopCapture: () => stopCapture(parts),
    enableSystemAudio: parts.enableSystemAudio,
    disableSystemAudio: parts.disableSystemAudio,
    applyTranscriptLanguageChange: () => applyTranscriptLanguageChange(parts),
    reset: () => resetCapture(parts),
    syncForNote: (noteId) => syncForNote(parts, noteId),
  };
}
