// Editing the note's title and notes on the note screen: every keystroke updates the note (and
// so feeds the update queue); committing the title with Enter, or leaving the notes with changed
// text, sends it at once and takes what the service answers.
import { failureNotice } from "../notes/failureNotice";
import type { NotesStore } from "../notes/notesStore";
import { isAuthExpired } from "../service/sessionExpiry";
import { t } from "../strings/i18n";

export interface NoteEditingDeps {
  notes: NotesStore;
  notify(message: string): void;
}

export function createNoteEditing(deps: NoteEditingDeps) {
  const { notes } = deps;
  const noteById = (id: string) => notes.getState().notes.find((note) => note.id === id);

  function reportFailure(error: unknown, text: string): void {
    if (!isAuthExpired(error)) deps.notify(failureNotice(error, t(text)));
  }

  return {
    typeTitle(noteId: string, title: string): void {
      notes.getState().updateNote(noteId, { title });
    },

    typeNotes(noteId: string, myNotes: string): void {
      notes.getState().updateNote(noteId, { myNotes });
    },

    /** Enter in the title; `before` is the title when editing began. */
    async commitTitle(noteId: string, before: string): Promise<void> {
      const typed = noteById(noteId)?.title ?? "";
      if (typed.trim() === "") {
        deps.notify(t("note.titleCannotBeEmpty"));
        return;
      }
      if (typed === before) return;
      try {
        const answer = await notes.getState().flushNoteUpdate(noteId);
        notes.getState().updateNote(noteId, { title: answer?.title || typed });
        deps.notify(t("note.titleUpdated"));
      } catch (error) {
        reportFailure(error, "note.couldNotUpdateTitle");
      }
    },

    /** Leaving the notes; `before` is the text when editing began. */
    async leaveNotes(noteId: string, before: string): Promise<void> {
      const typed = noteById(noteId)?.myNotes ?? "";
      if (typed === before) return;
      try {
        const answer = await notes.getState().flushNoteUpdate(noteId);
        notes.getState().updateNote(noteId, { myNotes: answer?.user_note ?? typed });
        deps.notify(t("note.noteUpdated"));
      } catch (error) {
        reportFailure(error, "note.couldNotUpdateNote");
      }
    },
  };
}

export type NoteEditing = ReturnType<typeof createNoteEditing>;
