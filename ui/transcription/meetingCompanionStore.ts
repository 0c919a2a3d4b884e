// The live meeting as the companion panel sees it: which service meeting runs, its status, the
// intelligence events it produced, the questions asked of the agent and the completed meeting.
import { createStore } from "zustand/vanilla";
import type { AgentAnswerMessage, MeetingCompletedMessage, MeetingIntelligenceEvent } from "./transcriptTypes";

export type CompanionSessionStatus = "idle" | "active" | "stopping" | "completed";

export interface AgentSession {
  id: string;
  question: string;
  status: "thinking" | "answered" | "error";
  createdAt: string;
  answer?: string;
  errorMessage?: string;
}

export interface MeetingCompanionState {
  meetingId: string | null;
  sessionStatus: CompanionSessionStatus;
  intelligenceEvents: MeetingIntelligenceEvent[];
  /** Newest first. */
  agentSessions: AgentSession[];
  meetingCompleted: MeetingCompletedMessage | null;

  reset(): void;
  setMeeting(meetingId: string | null, sessionStatus: CompanionSessionStatus): void;
  setSessionStatus(sessionStatus: CompanionSessionStatus): void;
  completeMeeting(message: MeetingCompletedMessage): void;
  /** Adds the events whose `event_id` is not known yet. */
  addEvents(events: MeetingIntelligenceEvent[]): void;
  /** A question for the agent; a question already being thought about answers that session's id. */
  askQuestion(question: string): string;
  answerQuestion(answer: AgentAnswerMessage): void;
  /** The newest question still being thought about fails with `message`. */
  failNewestQuestion(message: string): void;
}

const INITIAL = {
  meetingId: null,
  sessionStatus: "idle" as const,
  intelligenceEvents: [],
  agentSessions: [],
  meetingCompleted: null,
};

function agentSessionId(nowMs: number): string {
  return `agent-${nowMs}-${Math.random().toString(36).slice(2, 7).padEnd(5, "0")}`;
}

export function createMeetingCompanionStore() {
  return createStore<MeetingCompanionState>()((set, get) => ({
    ...INITIAL,

    reset: () => set({ ...INITIAL }),
    setMeeting: (meetingId, sessionStatus) => set({ meetingId, sessionStatus }),
    setSessionStatus: (sessionStatus) => set({ sessionStatus }),
    completeMeeting: (message) =>
      set({ meetingCompleted: message, sessionStatus: "completed", meetingId: message.meeting_id }),

    addEvents(events) {
      const known = new Set(get().intelligenceEvents.map((event) => event.event_id));
      const fresh = events.filter((event) => !known.has(event.event_id) && known.add(event.event_id));
      if (fresh.length > 0) set({ intelligenceEvents: [...get().intelligenceEvents, ...fresh] });
    },

    askQuestion(question) {
      const thinking = get().agentSessions.find((s) => s.status === "thinking" && s.question === question);
      if (thinking) return thinking.id;
      const now = Date.now();
      const session: AgentSession = {
        id: agentSessionId(now),
        question,
        status: "thinking",
        createdAt: new Date(now).toISOString(),
      };
      set({ agentSessions: [session, ...get().agentSessions] });
      return session.id;
    },

    answerQuestion(answer) {
      set({
        agentSessions: get().agentSessions.map((s) =>
          s.status === "thinking" && s.question === answer.question
            ? { ...s, status: "answered", answer: answer.answer ?? "" }
            : s,
        ),
      });
    },

    failNewestQuestion(message) {
      const newest = get().agentSessions.find((s) => s.status === "thinking");
      if (!newest) return;
      set({
        agentSessions: get().agentSessions.map((s) =>
          s === newest ? { ...s, status: "error", errorMessage: message } : s,
        ),
      });
    },
  }));
}

export type MeetingCompanionStore = ReturnType<typeof createMeetingCompanionStore>;

export const meetingCompanionStore: MeetingCompanionStore = createMeetingCompanionStore();
