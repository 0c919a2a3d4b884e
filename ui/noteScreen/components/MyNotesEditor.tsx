// The user's own notes: typed straight into the note; leaving the area with changed text sends
// it at once.
import { useRef } from "react";
import type { Note } from "../../notes/noteTypes";
import { t } from "../../strings/i18n";
import { noteEditing } from "../noteScreen";

export function MyNotesEditor({ note }: { note: Note }) {
  const notesAtStart = useRef(note.myNotes);
  return (
    <textarea
      className="ui-textarea note-screen-notes"
      data-testid="note-my-notes"
      aria-label={t("note.myNotes")}
      placeholder={t("note.notesPlaceholder")}
      value={note.myNotes}
      onFocus={() => {
        notesAtStart.current = note.myNotes;
      }}
      onChange={(event) => noteEditing.typeNotes(note.id, event.target.value)}
      onBlur={() => void noteEditing.leaveNotes(note.id, notesAtStart.current)}
    />
  );
}
