// Which transcript line is heard at a moment of a track's file: each line of the meeting placed
// where it starts in that file, in order.
import type { CaptureSession } from "../notes/noteTypes";
import type { TranscriptSegment } from "../transcription/transcriptSegment";
import type { TrackName } from "../transcription/transcriptTypes";
import { lineAudio } from "./lineAudio";

export interface LineCue {
  lineId: string;
  /** Where the line starts in the track's file. */
  ms: number;
}

/** The lines of `meetingId` heard in `track`'s file, by where they start. */
export function lineCues(
  sessions: readonly CaptureSession[] | undefined,
  lines: readonly TranscriptSegment[],
  meetingId: string,
  track: TrackName,
): LineCue[] {
  const cues: LineCue[] = [];
  for (const line of lines) {
    const place = lineAudio(sessions, line);
    const ms = place?.meetingId === meetingId ? place.startMs[track] : undefined;
    if (ms !== undefined) cues.push({ lineId: line.id, ms });
  }
  return cues.sort((a, b) => a.ms - b.ms);
}

/** The line heard at `positionMs`: the last to start at or before it; null before the first. */
export function heardLineAt(cues: readonly LineCue[], positionMs: number): string | null {
  let heard: string | null = null;
  for (const cue of cues) {
    if (cue.ms > positionMs) break;
    heard = cue.lineId;
  }
  return heard;
}
