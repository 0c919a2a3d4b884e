// Turns one transcript result of a track into the segment to show, if any: drops filler and
// noise, keeps one id for the line being spoken, and places it in meeting time.
import { isFiller, isTooShort } from "./fillerRules";
import { isHallucination } from "./hallucination";
import { newSegmentId, type TranscriptSegment } from "./transcriptSegment";
import {
  DEFAULT_SPEAKER,
  TRACK_SOURCE,
  type TraceStats,
  type Trace,
  type LiveLine,
  type TrackName,
} from "./transcriptTypes";

export interface TranscriptResult {
  isFinal: boolean;
  text: unknown;
  speaker?: unknown;
  start_ms?: unknown;
  end_ms?: unknown;
  segment_id?: unknown;
}

export interface ResultContext {
  track: TrackName;
  state: LiveLine;
  /** Number of the track's next audio chunk. */
  seq: number;
  stats: TraceStats;
  /** The transcription-language setting of the run. */
  language: string;
  nowMs: number;
  trace: Trace;
}

function seconds(ms: unknown): number | undefined {
  return typeof ms === "number" && Number.isFinite(ms) && ms >= 0 ? ms / 1000 : undefined;
}

function nonBlank(value: unknown): string | undefined {
  return typeof value === "string" && value.trim() !== "" ? value : undefined;
}

/** Ends the track's unfinished line, if any, as an empty final (the transcript removes it), and forgets its id. */
export function withdrawLiveLine(track: TrackName, line: LiveLine, recordedAt: string): TranscriptSegment | null {
  if (line.liveSegmentId === null) return null;
  const id = line.liveSegmentId;
  line.liveSegmentId = null;
  return {
    id,
    startTime: line.elapsedSeconds,
    recordedAt,
    source: TRACK_SOURCE[track],
    speaker: DEFAULT_SPEAKER[track],
    text: "",
    isFinal: true,
  };
}

export function filterTranscriptResult(result: TranscriptResult, ctx: ResultContext): TranscriptSegment | null {
  const text = typeof result.text === "string" ? result.text.trim() : "";
  if (text === "") return null;
  const { track, state, stats, nowMs } = ctx;
  const source = TRACK_SOURCE[track];
  const recordedAt = new Date(nowMs).toISOString();
  const noise = isFiller(text) || isHallucination(text, ctx.language, source);

  if (result.isFinal && noise) return withdrawLiveLine(track, state, recordedAt);

  const startTime = seconds(result.start_ms) ?? ctx.seq * 0.2;
  const end = seconds(result.end_ms);
  const endTime = end === undefined ? {} : { endTime: end };
  const speaker = nonBlank(result.speaker) ?? DEFAULT_SPEAKER[track];
  stats.lastTranscriptAtMs = nowMs;

  if (!result.isFinal) {
    stats.transcriptPartial[track] += 1;
    state.liveSegmentId ??= newSegmentId(nowMs);
    if (noise || isTooShort(text)) return null;
    state.elapsedSeconds = startTime;
    return { id: state.liveSegmentId, startTime, ...endTime, recordedAt, source, speaker, text, isFinal: false };
  }

  const count = (stats.transcriptFinal[track] += 1);
  if (count % 10 === 0) ctx.trace("transcript-final", { track, count, textLen: text.length });
  state.elapsedSeconds = end ?? startTime;
  const id = state.liveSegmentId ?? nonBlank(result.segment_id) ?? newSegmentId(nowMs);
  state.liveSegmentId = null;
  return { id, startTime, ...endTime, recordedAt, source, speaker, text, isFinal: true };
}
