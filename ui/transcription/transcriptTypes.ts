// Shapes shared by the live transcript engine, its uplink and its callers.
import type { TraceData } from "../common/captureTrace";
import type { TranscriptSegment, TranscriptSource } from "./transcriptSegment";

export type TrackName = "mic" | "system";
export const TRACK_NAMES: readonly TrackName[] = ["mic", "system"];

export type PerTrack<T> = Record<TrackName, T>;

/** The transcript bookkeeping of a track. */
export interface LiveLine {
  /** The current unfinished transcript line of this track. */
  liveSegmentId: string | null;
  /** The track's latest known transcript time, in seconds. */
  elapsedSeconds: number;
}

export interface TraceStats {
  pcmIn: PerTrack<number>;
  chunkSent: PerTrack<number>;
  transcriptPartial: PerTrack<number>;
  transcriptFinal: PerTrack<number>;
  gateDrop: PerTrack<number>;
  lastPcmAtMs: number | null;
  lastChunkSentAtMs: number | null;
  lastTranscriptAtMs: number | null;
}

export const TRACK_SOURCE: PerTrack<TranscriptSource> = { mic: "microphone", system: "system" };
export const DEFAULT_SPEAKER: PerTrack<string> = { mic: "You", system: "Others" };

export interface MeetingIntelligenceEvidence {
  segment_id?: string;
  quote_preview?: string;
  speaker?: string;
  start_ms?: number;
  end_ms?: number;
  track?: string;
}

export interface MeetingIntelligenceEvent {
  event_id: string;
  event_type: string;
  topic_key?: string;
  confidence?: number;
  payload: {
    title?: string;
    description: string;
    owner?: string;
    due_date?: string;
    status?: string;
    source?: string;
    metadata?: Record<string, unknown>;
  };
  evidence?: MeetingIntelligenceEvidence[];
}

export interface MeetingCompletedMessage {
  type: "meeting.completed";
  meeting_id: string;
  [field: string]: unknown;
}

export interface AgentAnswerMessage {
  type: "agent.answer";
  question?: string;
  answer?: string;
  qa_round_id?: string;
  suggested_response?: string;
  [field: string]: unknown;
}

export interface LiveTranscriptCallbacks {
  onSegment(segment: TranscriptSegment): void;
  onStatus?(text: string): void;
  /** Progress of saving a finished stretch's audio on this device; unlike a status, it leaves an error standing. */
  onSaveProgress?(text: string): void;
  onError?(text: string, code?: string): void;
  onMeetingStarted?(meetingId: string, tracks: unknown): void;
  onMeetingStopping?(meetingId: string): void;
  onMeetingCompleted?(message: MeetingCompletedMessage): void;
  onMeetingEvents?(meetingId: string, events: MeetingIntelligenceEvent[]): void;
  onAgentThinking?(meetingId: string, question: string): void;
  onAgentAnswer?(message: AgentAnswerMessage): void;
}

export type { TraceData };
export type Trace = (event: string, data?: TraceData) => void;

export function perTrack<T>(make: () => T): PerTrack<T> {
  return { mic: make(), system: make() };
}

export function newLiveLine(): LiveLine {
  return { liveSegmentId: null, elapsedSeconds: 0 };
}

export function newTraceStats(): TraceStats {
  const zero = () => 0;
  return {
    pcmIn: perTrack(zero),
    chunkSent: perTrack(zero),
    transcriptPartial: perTrack(zero),
    transcriptFinal: perTrack(zero),
    gateDrop: perTrack(zero),
    lastPcmAtMs: null,
    lastChunkSentAtMs: null,
    lastTranscriptAtMs: null,
  };
}
