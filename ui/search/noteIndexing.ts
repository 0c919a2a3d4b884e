// How a note's content reaches the index. A note made or recorded here, or one whose detail the
// service sent, is held whole by the notes store. A service meeting only listed so far is an
// outline (a title, its short summary, no transcript): it gives the index its title and, until
// the meeting's detail has been read, its summary; its empty transcript never erases lines the
// index got from the detail.
import type { Note } from "../notes/noteTypes";
import { changedKinds, DOCUMENT_KINDS, kindDocuments, type DocumentKind } from "./noteDocuments";
import type { SearchIndex } from "./searchIndex";

export function isServiceNote(note: Pick<Note, "id">): boolean {
  return !note.id.startsWith("note_");
}

/** A listed service meeting whose detail the notes store does not hold. */
export function isOutline(note: Note): boolean {
  return isServiceNote(note) && note.transcript.length === 0 && note.myNotes === (note.enhancedNote?.summary ?? "");
}

function indexKinds(index: SearchIndex, note: Note, kinds: readonly DocumentKind[]): void {
  const outline = isOutline(note);
  for (const kind of kinds) {
    if (outline && (kind === "notes" || kind === "transcript")) continue;
    if (outline && kind === "enhanced" && index.hasKind(note.id, kind)) continue;
    index.setKind(note.id, kind, kindDocuments(note, kind));
  }
}

/** A note the index has not followed yet (at start, or new in the list). */
export function indexNote(index: SearchIndex, note: Note): void {
  indexKinds(index, note, DOCUMENT_KINDS);
}

/** A note that changed in the store: only the kinds of content that changed. */
export function indexNoteChange(index: SearchIndex, before: Note, after: Note): void {
  indexKinds(index, after, changedKinds(before, after));
}

/** A service meeting's detail, read for the index, under the note's id. */
export function indexMeetingDetail(index: SearchIndex, noteId: string, detail: Note): void {
  const note = { ...detail, id: noteId };
  for (const kind of DOCUMENT_KINDS) index.setKind(noteId, kind, kindDocuments(note, kind));
}

/** Keeps the index in line with a new version of the visible notes. */
export function followNotes(index: SearchIndex, before: readonly Note[], after: readonly Note[]): void {
  const earlier = new Map(before.map((note) => [note.id, note]));
  for (const note of after) {
    const previous = earlier.get(note.id);
    earlier.delete(note.id);
    if (previous === note) continue;
    if (previous) indexNoteChange(index, previous, note);
    else indexNote(index, note);
  }
  for (const gone of earlier.keys()) index.removeNote(gone);
}
