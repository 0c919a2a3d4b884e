// Where the note screen goes: for now it shows which note is open with its template picker and
// capture bar, and a spinner while that note is being sent.
import { CaptureBar } from "../../audio/components/CaptureBar";
import type { Note } from "../../notes/noteTypes";
import { EnhancedNoteContent } from "../../noteContent/EnhancedNoteContent";
import { storedNoteMarkdown } from "../../noteContent/noteMarkdownSource";
import { SendNoteButton } from "../../noteContent/SendNoteButton";
import { TemplatePicker } from "../../templates/components/TemplatePicker";
import { useUi } from "../hooks";

export function NoteScreenPlaceholder({ note }: { note: Note }) {
  const sending = useUi((state) => state.sendingNoteId === note.id);
  return (
    <main className="ui-page-main" data-testid="note-screen" data-note-id={note.id} aria-busy={sending}>
      <div className="ui-content">
        <h1 className="ui-input-title shell-note-title">{note.title}</h1>
        <TemplatePicker note={note} />
        <CaptureBar />
        <SendNoteButton note={note} />
        <EnhancedNoteContent note={note} markdown={storedNoteMarkdown(note)} />
        {sending && <span className="shell-spinner" role="status" data-testid="note-sending" />}
      </div>
    </main>
  );
}
