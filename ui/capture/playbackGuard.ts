// Playback while a transcript panel shows it. It never reaches a recording: the system-audio
// capture of a running meeting hears the default output the player plays to, so starting or
// resuming a recording stops the player (and the player plays nothing while one runs). Closing
// the panel or opening another note stops it too.
import { isRecordingInProgress, type CaptureStore } from "./captureState";
import type { LinePlayer } from "../playback/linePlayer";

/** Keeps `player` away from recordings until the returned cleanup, which stops it. */
export function startPanelPlayback(capture: CaptureStore, player: Pick<LinePlayer, "stop">): () => void {
  const guard = () => {
    if (isRecordingInProgress(capture.getState())) player.stop();
  };
  guard();
  const unsubscribe = capture.subscribe(guard);
  return () => {
    unsubscribe();
    player.stop();
  };
}
