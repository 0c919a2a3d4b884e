// Where the note's copy, export, send and more actions mount: an empty landmark that names what
// it holds until they fill it.
import type { Note } from "../../notes/noteTypes";

export function NoteActionsPlace({ note }: { note: Note }) {
  return <div className="note-screen-place" data-testid="note-actions-place" data-note-id={note.id} />;
}
