// What the engine does with each message of the live transcript service.
import { endExpiredSession, isExpiryText } from "../service/sessionExpiry";
import { t } from "../strings/i18n";
import { forgetLastMeetingId } from "./lastMeetingId";
import { requestClientReconnect } from "./reconnection";
import { filterTranscriptResult } from "./resultFilter";
import type { TranscriptEngine } from "./transcriptEngine";
import type { AgentAnswerMessage, MeetingCompletedMessage, MeetingIntelligenceEvent } from "./transcriptTypes";

type Message = Record<string, unknown> & { type: string };

function parse(data: unknown): Message | null {
  if (typeof data !== "string") return null;
  let value: unknown;
  try {
    value = JSON.parse(data);
  } catch {
    return null;
  }
  if (typeof value !== "object" || value === null || Array.isArray(value)) return null;
  return typeof (value as { type?: unknown }).type === "string" ? (value as Message) : null;
}

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

function id(value: unknown): string {
  if (typeof value === "number" && Number.isFinite(value)) return String(value);
  return text(value).trim();
}

function record(engine: TranscriptEngine, type: string): void {
  engine.lastServerEventAtMs = Date.now();
  engine.lastServerEventType = type;
}

function onError(engine: TranscriptEngine, message: Message): void {
  const code = text(message.code);
  const detail = text(message.message);
  engine.trace("server-error", { code, message: detail });
  const shown = detail || code;
  if (isExpiryText(shown)) {
    endExpiredSession();
    return;
  }
  engine.pendingAgentQuestion = null;
  if (code === "asr_reconnect_failed") {
    requestClientReconnect(engine, code);
    return;
  }
  engine.activeCallbacks?.onError?.(shown, code);
}

function onTranscript(engine: TranscriptEngine, message: Message, isFinal: boolean): void {
  const meetingId = id(message.meeting_id);
  if (engine.meetingId && meetingId !== engine.meetingId) {
    engine.trace("transcript-ignored-stale-meeting", { meetingId, activeMeetingId: engine.meetingId });
    return;
  }
  record(engine, message.type);
  const track = message.track === "mic" ? "mic" : "system";
  const segment = filterTranscriptResult(
    { isFinal, text: message.text, speaker: message.speaker, start_ms: message.start_ms, end_ms: message.end_ms, segment_id: message.segment_id },
    {
      track,
      state: engine.tracks[track],
      stats: engine.traceStats,
      language: engine.sessionLanguage,
      nowMs: Date.now(),
      trace: (event, data) => engine.trace(event, data),
    },
  );
  if (segment) engine.activeCallbacks?.onSegment(segment);
}

export function dispatchServerMessage(engine: TranscriptEngine, data: unknown): void {
  const message = parse(data);
  if (!message) return;
  switch (message.type) {
    case "meeting.started": {
      const meetingId = id(message.meeting_id);
      if (meetingId === "") return;
      record(engine, message.type);
      engine.confirmMeeting(meetingId, message.resumed === true, message.tracks);
      return;
    }
    case "error":
      record(engine, message.type);
      onError(engine, message);
      return;
    case "transcript.partial":
      onTranscript(engine, message, false);
      return;
    case "transcript.final":
      onTranscript(engine, message, true);
      return;
    case "meeting.events":
      record(engine, message.type);
      engine.activeCallbacks?.onMeetingEvents?.(id(message.meeting_id), Array.isArray(message.events) ? (message.events as MeetingIntelligenceEvent[]) : []);
      return;
    case "agent.thinking": {
      record(engine, message.type);
      const question = text(message.question);
      engine.activeCallbacks?.onAgentThinking?.(id(message.meeting_id), question);
      engine.reportStatus(t("meetingCompanion.agentThinking", { question }));
      return;
    }
    case "agent.answer":
      record(engine, message.type);
      engine.pendingAgentQuestion = null;
      engine.activeCallbacks?.onAgentAnswer?.(message as AgentAnswerMessage);
      engine.reportStatus(t("meetingCompanion.agentAnswerReady"));
      return;
    case "meeting.stopping":
      record(engine, message.type);
      engine.activeCallbacks?.onMeetingStopping?.(id(message.meeting_id));
      engine.reportStatus(t("meetingCompanion.meetingStopping"));
      engine.meetingStoppingPromise?.resolve();
      return;
    case "meeting.completed": {
      record(engine, message.type);
      const meetingId = id(message.meeting_id);
      engine.trace("meeting-completed", { meetingId });
      forgetLastMeetingId();
      engine.activeCallbacks?.onMeetingCompleted?.(message as MeetingCompletedMessage);
      engine.reportStatus(t("meetingCompanion.meetingCompleted"));
      return;
    }
  }
}
