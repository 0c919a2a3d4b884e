// The play control of a transcript line: shown only when the line's audio is on this device,
// and off, with the reason, while a meeting records.
import { isRecordingInProgress } from "../captureState";
import { PlayIcon } from "./captureIcons";
import { useCapture } from "../useCapture";
import { clockTime } from "../../common/clockTime";
import { supplementaryText } from "../../strings/supplementaryTexts";
import type { TranscriptSegment } from "../../transcription/transcriptSegment";
import { playableLine, type PlayableNote } from "../../playback/linePlayer";
import { usePlayer } from "../usePlayer";
import { windowPlayer } from "../windowPlayer";

export function PlayFromLineButton({ note, line }: { note: PlayableNote; line: TranscriptSegment }) {
  const missing = usePlayer((state) => state.missing);
  const recording = useCapture(isRecordingInProgress);
  const playable = playableLine(note, line, missing);
  if (!playable) return null;
  const label = supplementaryText("playFromLine", { time: clockTime(playable.fromMs / 1000) });
  return (
    <button
      type="button"
      className="playback-line-play"
      aria-label={label}
      title={recording ? supplementaryText("playbackOffWhileRecording") : label}
      disabled={recording}
      data-testid="transcript-line-play"
      onClick={() => windowPlayer().play(note, line)}
    >
      <PlayIcon />
    </button>
  );
}
