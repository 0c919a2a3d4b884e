// Where the note screen goes: for now it shows which note is open.
import type { Note } from "../../notes/noteTypes";

export function NoteScreenPlaceholder({ note }: { note: Note }) {
  return (
    <main className="ui-page-main" data-testid="note-screen" data-note-id={note.id}>
      <div className="ui-content">
        <h1 className="ui-input-title shell-note-title">{note.title}</h1>
      </div>
    </main>
  );
}
