// Where the note's other parts mount: its copy, export, send and more actions, the record
// control, and the transcript bar with its panel. Each place is an empty landmark that names
// what it holds until that part fills it.
import type { Note } from "../../notes/noteTypes";

export function NoteActionsPlace({ note }: { note: Note }) {
  return <div className="note-screen-place" data-testid="note-actions-place" data-note-id={note.id} />;
}

export function RecordControlPlace({ note }: { note: Note }) {
  return <div className="note-screen-place" data-testid="record-control-place" data-note-id={note.id} />;
}

export function TranscriptPlace({ note }: { note: Note }) {
  return <div className="note-screen-place" data-testid="transcript-place" data-note-id={note.id} />;
}
