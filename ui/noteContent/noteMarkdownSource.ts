// The Markdown of a note as the note page's content and actions use it. The note-generation
// module owns the whole rule (the stored output's Markdown, else the applied template's sections
// written out); this is its first branch, which every generated note has.
import type { Note } from "../notes/noteTypes";

export type NoteMarkdownOf = (note: Note) => string;

export const storedNoteMarkdown: NoteMarkdownOf = (note) => note.templateOutputMarkdown?.trim() ?? "";
