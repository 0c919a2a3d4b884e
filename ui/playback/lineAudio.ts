// Where a transcript line is heard in the meeting's audio files on this device. The service
// times a line in meeting time: the audio it was sent, each chunk 200 ms. A start or resume
// numbers the chunks from 0 again, and the service places such a new count where the meeting's
// audio it had so far ended. The note's capture sessions keep, per stretch and track, where the
// sent audio was recorded and where the stretch begins in the track's file.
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
  /** Where in meeting time the count begins. */
  offsetMs: number;
}

/** The meeting time just after the last sample sent in a count. */
function sentEndMs(runs: Numbering["runs"]): number {
  const last = runs.at(-1);
  return last ? (last.sent + last.length) / SAMPLES_PER_MS : 0;
}

function stretchStart(stretch: StretchAudio): number {
  const starts = Object.values(stretch.tracks).flatMap((track) => track.timelines.map((t) => Date.parse(t.startedAt)));
  return starts.length > 0 ? Math.min(...starts) : Infinity;
}

/**
 * Every count of `trackName` in the sessions, with where it begins in meeting time: the counts of
 * a stretch begin where the meeting's audio sent before the stretch ended.
 */
function numberings(sessions: readonly CaptureSession[], trackName: TrackName): Numbering[] {
  const stretches = sessions
    .flatMap((session) => session.audioStretches ?? [])
    .sort((a, b) => stretchStart(a) - stretchStart(b));
  const meetingEndsMs = new Map<string, number>();
  const found: Numbering[] = [];
  for (const stretch of stretches) {
    const offsetMs = meetingEndsMs.get(stretch.meetingId) ?? 0;
    let endMs = offsetMs;
    for (const [name, track] of Object.entries(stretch.tracks) as [TrackName, StretchTrackAudio][]) {
      for (const timeline of track.timelines) {
        endMs = Math.max(endMs, offsetMs + sentEndMs(timeline.runs));
        if (name !== trackName) continue;
        found.push({ stretch, track, startedAt: Date.parse(timeline.startedAt), runs: timeline.runs, offsetMs });
      }
    }
    meetingEndsMs.set(stretch.meetingId, endMs);
  }
  return found;
}

/** The count of the line's track that was running when the line came: the latest begun before it. */
function numberingOf(sessions: readonly CaptureSession[], trackName: TrackName, receivedAt: number): Numbering | null {
  let found: Numbering | null = null;
  for (const numbering of numberings(sessions, trackName)) {
    if (!(numbering.startedAt <= receivedAt) || (found && found.startedAt > numbering.startedAt)) continue;
    found = numbering;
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
  const sent = Math.max(0, Math.round((line.startTime * 1000 - numbering.offsetMs) * SAMPLES_PER_MS));
  const recorded = recordedSampleAt(numbering.runs, sent);
  if (recorded === null || recorded >= numbering.track.samples) return null;
  // Both tracks of a stretch were recorded from its start: the same moment lies as far into each.
  const startMs: LineAudio["startMs"] = {};
  for (const [name, track] of Object.entries(numbering.stretch.tracks) as [TrackName, StretchTrackAudio][]) {
    if (recorded < track.samples) startMs[name] = Math.floor((track.startSample + recorded) / SAMPLES_PER_MS);
  }
  return { meetingId: numbering.stretch.meetingId, startMs };
}
