// Why a note's lines cannot be played now: a meeting records, and its capture would hear them.
import { isRecordingInProgress } from "../captureState";
import { useCapture } from "../useCapture";
import type { CaptureSession } from "../../notes/noteTypes";
import { supplementaryText } from "../../strings/supplementaryTexts";

export function PlaybackOffNotice({ sessions }: { sessions: readonly CaptureSession[] | undefined }) {
  const recording = useCapture(isRecordingInProgress);
  const hasAudio = sessions?.some((session) => (session.audioStretches?.length ?? 0) > 0) ?? false;
  if (!recording || !hasAudio) return null;
  return (
    <p className="playback-notice playback-off" data-testid="playback-off">
      {supplementaryText("playbackOffWhileRecording")}
    </p>
  );
}
