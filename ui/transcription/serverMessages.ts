// The messages of the live transcript service, read from a text frame into a tagged union. A
// frame that is not a JSON object with a text `type`, an unknown type, and a "meeting.started"
// without a meeting id read as nothing. A "meeting.started" of a resume may say, per track, the
// `seq` of the next chunk the service wants; a value that is not a whole number ≥ 0 is left out.
import type { TranscriptResult } from "./resultFilter";
import type {
  AgentAnswerMessage,
  MeetingCompletedMessage,
  MeetingIntelligenceEvent,
  TrackName,
} from "./transcriptTypes";

/** Per track: the next chunk the service wants. */
export type NextSeqs = Partial<Record<TrackName, number>>;

export type ServerMessage =
  | { type: "meeting.started"; meetingId: string; resumed: boolean; tracks: unknown; nextSeq: NextSeqs }
  | { type: "error"; code: string; message: string }
  | { type: "transcript.partial" | "transcript.final"; meetingId: string; track: TrackName; result: TranscriptResult }
  | { type: "meeting.events"; meetingId: string; events: MeetingIntelligenceEvent[] }
  | { type: "agent.thinking"; meetingId: string; question: string }
  | { type: "agent.answer"; answer: AgentAnswerMessage }
  | { type: "meeting.stopping"; meetingId: string }
  | { type: "meeting.completed"; meetingId: string; completed: MeetingCompletedMessage };

type Fields = Record<string, unknown> & { type: string };

function fieldsOf(data: unknown): Fields | null {
  if (typeof data !== "string") return null;
  let value: unknown;
  try {
    value = JSON.parse(data);
  } catch {
    return null;
  }
  if (typeof value !== "object" || value === null || Array.isArray(value)) return null;
  return typeof (value as { type?: unknown }).type === "string" ? (value as Fields) : null;
}

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

function nextSeqs(value: unknown): NextSeqs {
  const out: NextSeqs = {};
  if (typeof value !== "object" || value === null) return out;
  for (const track of ["mic", "system"] as const) {
    const seq = (value as Record<string, unknown>)[track];
    if (typeof seq === "number" && Number.isInteger(seq) && seq >= 0) out[track] = seq;
  }
  return out;
}

/** A meeting id, as a number or a trimmed text. */
function id(value: unknown): string {
  if (typeof value === "number" && Number.isFinite(value)) return String(value);
  return text(value).trim();
}

export function parseServerMessage(data: unknown): ServerMessage | null {
  const fields = fieldsOf(data);
  if (!fields) return null;
  const meetingId = id(fields.meeting_id);
  switch (fields.type) {
    case "meeting.started":
      return meetingId === ""
        ? null
        : {
            type: fields.type,
            meetingId,
            resumed: fields.resumed === true,
            tracks: fields.tracks,
            nextSeq: nextSeqs(fields.next_seq),
          };
    case "error":
      return { type: fields.type, code: text(fields.code), message: text(fields.message) };
    case "transcript.partial":
    case "transcript.final": {
      const { text, speaker, start_ms, end_ms, segment_id } = fields;
      return {
        type: fields.type,
        meetingId,
        track: fields.track === "mic" ? "mic" : "system",
        result: { isFinal: fields.type === "transcript.final", text, speaker, start_ms, end_ms, segment_id },
      };
    }
    case "meeting.events":
      return {
        type: fields.type,
        meetingId,
        events: Array.isArray(fields.events) ? (fields.events as MeetingIntelligenceEvent[]) : [],
      };
    case "agent.thinking":
      return { type: fields.type, meetingId, question: text(fields.question) };
    case "agent.answer":
      return { type: fields.type, answer: fields as AgentAnswerMessage };
    case "meeting.stopping":
      return { type: fields.type, meetingId };
    case "meeting.completed":
      return { type: fields.type, meetingId, completed: fields as MeetingCompletedMessage };
    default:
      return null;
  }
}
