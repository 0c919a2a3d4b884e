// What the engine does with each message of the live transcript service, and which one came
// last, for the heartbeat.
import { endExpiredSession, isExpiryText } from "../service/sessionExpiry";
import { t } from "../strings/i18n";
import { forgetLastMeetingId } from "./lastMeetingId";
import type { TranscriptResult } from "./resultFilter";
import type { NextSeqs, ServerMessage } from "./serverMessages";
import type { LiveTranscriptCallbacks, Trace, TrackName } from "./transcriptTypes";

export interface ServerMessageHooks {
  /** Where results go; null when no capture runs. */
  callbacks(): LiveTranscriptCallbacks | null;
  /** The meeting confirmed on the current socket. */
  meetingId(): string | null;
  /** "meeting.started": the meeting is open on this socket, wanting each track's chunks from `nextSeq` on. */
  confirmMeeting(meetingId: string, resumedBySocket: boolean, tracks: unknown, nextSeq: NextSeqs): void;
  acceptTranscript(track: TrackName, result: TranscriptResult): void;
  /** The service lost its recogniser: the socket is closed on purpose and the meeting resumed. */
  requestClientReconnect(reason: string): void;
  /** "meeting.stopping" arrived. */
  stoppingArrived(): void;
  trace: Trace;
}

export interface ServerMessageDispatch {
  dispatch(message: ServerMessage): void;
  /** The type of the last message taken in, "none" before any. */
  lastEventType(): string;
  /** When it came, or null before any. */
  lastEventAtMs(): number | null;
}

export function createServerMessageDispatch(hooks: ServerMessageHooks): ServerMessageDispatch {
  let lastEventType = "none";
  let lastEventAtMs: number | null = null;

  function record(type: string): void {
    lastEventAtMs = Date.now();
    lastEventType = type;
  }

  function reportStatus(text: string): void {
    hooks.callbacks()?.onStatus?.(text);
  }

  function onError(code: string, detail: string): void {
    hooks.trace("server-error", { code, message: detail });
    const shown = detail || code;
    if (isExpiryText(shown)) {
      endExpiredSession();
      return;
    }
    if (code === "asr_reconnect_failed") {
      hooks.requestClientReconnect(code);
      return;
    }
    hooks.callbacks()?.onError?.(shown, code);
  }

  function dispatch(message: ServerMessage): void {
    if (message.type === "transcript.partial" || message.type === "transcript.final") {
      const active = hooks.meetingId();
      if (active && message.meetingId !== active) {
        hooks.trace("transcript-ignored-stale-meeting", { meetingId: message.meetingId, activeMeetingId: active });
        return;
      }
      record(message.type);
      hooks.acceptTranscript(message.track, message.result);
      return;
    }
    record(message.type);
    switch (message.type) {
      case "meeting.started":
        hooks.confirmMeeting(message.meetingId, message.resumed, message.tracks, message.nextSeq);
        return;
      case "error":
        onError(message.code, message.message);
        return;
      case "meeting.events":
        hooks.callbacks()?.onMeetingEvents?.(message.meetingId, message.events);
        return;
      case "agent.thinking":
        hooks.callbacks()?.onAgentThinking?.(message.meetingId, message.question);
        reportStatus(t("meetingCompanion.agentThinking", { question: message.question }));
        return;
      case "agent.answer":
        hooks.callbacks()?.onAgentAnswer?.(message.answer);
        reportStatus(t("meetingCompanion.agentAnswerReady"));
        return;
      case "meeting.stopping":
        hooks.callbacks()?.onMeetingStopping?.(message.meetingId);
        reportStatus(t("meetingCompanion.meetingStopping"));
        hooks.stoppingArrived();
        return;
      case "meeting.completed":
        hooks.trace("meeting-completed", { meetingId: message.meetingId });
        forgetLastMeetingId();
        hooks.callbacks()?.onMeetingCompleted?.(message.completed);
        reportStatus(t("meetingCompanion.meetingCompleted"));
        return;
    }
  }

  return { dispatch, lastEventType: () => lastEventType, lastEventAtMs: () => lastEventAtMs };
}
