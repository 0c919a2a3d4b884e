// The engine's callbacks as the note being recorded hears them: the service meeting is bound to
// the note (its title and notes pushed once), live events and agent answers reach the note and
// the companion store.
import type { NotesStore } from "../notes/notesStore";
import { isBoundToMeeting } from "../notes/meetingIdentity";
import type { Note } from "../notes/noteTypes";
import { isPlaceholderTitle } from "../notes/titleRule";
import type { MeetingCompanionStore } from "./meetingCompanionStore";
import type { LiveTranscriptCallbacks } from "./transcriptTypes";

export interface MeetingBindingDeps {
  notes: NotesStore;
  companion: MeetingCompanionStore;
  isEngineRunning(): boolean;
}

/** Binds a note without a service meeting to `meetingId`; its title and notes go to the service once. */
function bindNote(notes: NotesStore, noteId: string, meetingId: string): void {
  const note = notes.getState().notes.find((candidate) => candidate.id === noteId);
  if (!note || !isBoundToMeeting(note, meetingId)) return;
  const firstBinding = !note.tandrelMeetingId;
  const patch: Partial<Note> = { tandrelMeetingId: meetingId };
  if (firstBinding && !isPlaceholderTitle(note.title)) patch.title = note.title;
  if (firstBinding && note.myNotes.trim() !== "") patch.myNotes = note.myNotes;
  notes.getState().updateNote(noteId, patch);
  if (patch.title !== undefined || patch.myNotes !== undefined) {
    notes
      .getState()
      .flushNoteUpdate(noteId)
      .catch(() => {});
  }
}

export function bindCallbacksToNote(
  callbacks: LiveTranscriptCallbacks,
  noteId: string | null,
  deps: MeetingBindingDeps,
): LiveTranscriptCallbacks {
  const { notes, companion } = deps;
  const note = () => (noteId ? notes.getState().notes.find((candidate) => candidate.id === noteId) : undefined);
  return {
    ...callbacks,
    onMeetingStarted(meetingId, tracks) {
      companion.getState().reset();
      companion.getState().setMeeting(meetingId, "active");
      if (noteId) bindNote(notes, noteId, meetingId);
      callbacks.onMeetingStarted?.(meetingId, tracks);
    },
    onMeetingStopping(meetingId) {
      companion.getState().setSessionStatus("stopping");
      callbacks.onMeetingStopping?.(meetingId);
    },
    onMeetingCompleted(message) {
      companion.getState().completeMeeting(message);
      const current = note();
      if (current && isBoundToMeeting(current, message.meeting_id)) {
        notes.getState().updateNote(current.id, { tandrelMeetingId: message.meeting_id });
      }
      callbacks.onMeetingCompleted?.(message);
    },
    onMeetingEvents(meetingId, events) {
      companion.getState().addEvents(events);
      const current = note();
      if (current) {
        const known = new Set((current.meetingIntelligenceEvents ?? []).map((event) => event.event_id));
        const fresh = events.filter((event) => !known.has(event.event_id) && known.add(event.event_id));
        if (fresh.length > 0) {
          notes.getState().updateNote(current.id, {
            meetingIntelligenceEvents: [...(current.meetingIntelligenceEvents ?? []), ...fresh],
          });
        }
      }
      callbacks.onMeetingEvents?.(meetingId, events);
    },
    onAgentAnswer(answer) {
      companion.getState().answerQuestion(answer);
      const current = note();
      const id = answer.qa_round_id;
      if (current && id && !(current.meetingAgentInsights ?? []).some((insight) => insight.id === id)) {
        notes.getState().updateNote(current.id, {
          meetingAgentInsights: [
            ...(current.meetingAgentInsights ?? []),
            {
              id,
              question: answer.question ?? "",
              answer: answer.answer ?? "",
              ...(answer.suggested_response ? { suggestedResponse: answer.suggested_response } : {}),
              createdAt: new Date().toISOString(),
            },
          ],
        });
      }
      callbacks.onAgentAnswer?.(answer);
    },
    onError(text, code) {
      if (deps.isEngineRunning()) companion.getState().failNewestQuestion(text);
      callbacks.onError?.(text, code);
    },
  };
}

/** The callbacks, silent once `isCurrent` says a newer run replaced theirs. */
export function silencedWhenReplaced(
  callbacks: LiveTranscriptCallbacks,
  isCurrent: () => boolean,
): LiveTranscriptCallbacks {
  const guarded: Partial<Record<keyof LiveTranscriptCallbacks, unknown>> = {};
  for (const [name, callback] of Object.entries(callbacks) as [keyof LiveTranscriptCallbacks, unknown][]) {
    if (typeof callback !== "function") continue;
    guarded[name] = (...args: unknown[]) => {
      if (isCurrent()) (callback as (...a: unknown[]) => void)(...args);
    };
  }
  return guarded as unknown as LiveTranscriptCallbacks;
}
