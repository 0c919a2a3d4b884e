// The transcript results of a run, turned into segments: each track keeps its unfinished line,
// which is withdrawn when the meeting is resumed on a new socket and settled as it stands when
// the run ends.
import { filterTranscriptResult, withdrawLiveLine, type TranscriptResult } from "./resultFilter";
import type { TranscriptSegment } from "./transcriptSegment";
import { newLiveLine, perTrack, TRACK_NAMES, type Trace, type TraceStats, type TrackName } from "./transcriptTypes";

export interface TranscriptLinesHooks {
  onSegment(segment: TranscriptSegment): void;
  /** The run's counters. */
  stats(): TraceStats;
  /** The transcription language of the run. */
  language(): string;
  /** Number of the track's next audio chunk. */
  seq(track: TrackName): number;
  trace: Trace;
}

export interface TranscriptLines {
  /** One result of a track: the segment to show, if any, goes to `onSegment`. */
  accept(track: TrackName, result: TranscriptResult): void;
  /** Withdraws each track's unfinished line; the transcript removes a line on an empty final. */
  withdrawAll(): void;
  /** Makes each track's unfinished line final with the text it shows, so that nothing later continues it. */
  settleAll(): void;
  /** Forgets the unfinished lines of both tracks. */
  clear(): void;
  resetTrack(track: TrackName): void;
}

export function createTranscriptLines(hooks: TranscriptLinesHooks): TranscriptLines {
  let lines = perTrack(newLiveLine);
  /** The unfinished line each track shows, as last sent. */
  let shown = perTrack<TranscriptSegment | null>(() => null);

  return {
    accept(track, result) {
      const segment = filterTranscriptResult(result, {
        track,
        state: lines[track],
        seq: hooks.seq(track),
        stats: hooks.stats(),
        language: hooks.language(),
        nowMs: Date.now(),
        trace: hooks.trace,
      });
      if (!segment) return;
      shown[track] = segment.isFinal ? null : segment;
      hooks.onSegment(segment);
    },
    withdrawAll() {
      const recordedAt = new Date().toISOString();
      for (const track of TRACK_NAMES) {
        shown[track] = null;
        const segment = withdrawLiveLine(track, lines[track], recordedAt);
        if (segment) hooks.onSegment(segment);
      }
    },
    settleAll() {
      for (const track of TRACK_NAMES) {
        const line = shown[track];
        shown[track] = null;
        const live = lines[track].liveSegmentId;
        lines[track].liveSegmentId = null;
        if (line && line.id === live) hooks.onSegment({ ...line, isFinal: true });
      }
    },
    clear() {
      lines = perTrack(newLiveLine);
      shown = perTrack<TranscriptSegment | null>(() => null);
    },
    resetTrack(track) {
      lines[track] = newLiveLine();
      shown[track] = null;
    },
  };
}
