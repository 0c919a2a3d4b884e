// Where a transcript line is heard in the meeting's audio files on this device. The service
// times a line by the audio it was sent, counted from 0 at each start or resume; the note's
// capture sessions keep, per stretch and track, where that sent audio was recorded and where the
// stretch begins in the track's file.
import type { CaptureSession, StretchAudio, StretchTrackAudio } from "../notes/noteTypes";
import { SAMPLE_RATE } from "../transcription/clientMessages";
import { recordedSampleAt } from "../transcription/sentTimeline";
import type { TranscriptSegment } from "../transcription/transcriptSegment";
import type { TrackName } from "../transcription/transcriptTypes";

const SAMPLES_PER_MS = SAMPLE_RATE / 1000;

/** The moment of a line in each track's file of its meeting, in milliseconds from the file's first sample. */
export interface LineAudio {
  meetingId: string;
  startMs: Partial<Record<TrackName, number>>;
}

type LineTiming = Pick<TranscriptSegment, "source" | "startTime" | "recordedAt">;

interface Numbering {
  stretch: StretchAudio;
  track: StretchTrackAudio;
  startedAt: number;
  runs: StretchTrackAudio["timelines"][number]["runs"];
}

/** The numbering of the line's track that was running when the line came: the latest begun before it. */
function numberingOf(sessions: readonly CaptureSession[], trackName: TrackName, receivedAt: number): Numbering | null {
  let found: Numbering | null = null;
  for (const session of sessions) {
    for (const stretch of session.audioStretches ?? []) {
      const track = stretch.tracks[trackName];
      if (!track) continue;
      for (const timeline of track.timelines) {
        const startedAt = Date.parse(timeline.startedAt);
        if (!(startedAt <= receivedAt) || (found && found.startedAt > startedAt)) continue;
        found = { stretch, track, startedAt, runs: timeline.runs };
      }
    }
  }
  return found;
}

/** Where `line` is heard, or null when its audio is not known to be on this device. */
export function lineAudio(sessions: readonly CaptureSession[] | undefined, line: LineTiming): LineAudio | null {
  const trackName: TrackName = line.source === "system" ? "system" : "mic";
  const receivedAt = Date.parse(line.recordedAt);
  if (!sessions || Number.isNaN(receivedAt) || !Number.isFinite(line.startTime)) return null;
  const numbering = numberingOf(sessions, trackName, receivedAt);
  if (!numbering) return null;
  const recorded = recordedSampleAt(numbering.runs, Math.max(0, Math.round(line.startTime * SAMPLE_RATE)));
  if (recorded === null || recorded >= numbering.track.samples) return null;
  // Both tracks of a stretch were recorded from its start: the same moment lies as far into each.
  const startMs: LineAudio["startMs"] = {};
  for (const [name, track] of Object.entries(numbering.stretch.tracks) as [TrackName, StretchTrackAudio][]) {
    if (recorded < track.samples) startMs[name] = Math.floor((track.startSample + recorded) / SAMPLES_PER_MS);
  }
  return { meetingId: numbering.stretch.meetingId, startMs };
}
