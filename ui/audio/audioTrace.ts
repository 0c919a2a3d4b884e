// Trace lines of audio routing, sent to the capture trace log like the transcription's own.
import { writeCaptureTrace } from "../common/captureTrace";

/** Writes "{tag} {text}", e.g. "audio-microphone state=running reason=track-ended". */
export function writeAudioTrace(tag: string, text: string): void {
  writeCaptureTrace(`${tag} ${text}`);
}
