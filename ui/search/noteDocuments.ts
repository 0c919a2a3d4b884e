// What of a note the search indexes, as documents: its title, the user's notes, the enhanced
// notes and its transcript in chunks of consecutive lines (one document per line would cost
// the index a posting per word and line; a chunk keeps where each of its lines begins).
import type { EnhancedNote, Note, TranscriptSegment } from "../notes/noteTypes";

export type DocumentKind = "title" | "notes" | "enhanced" | "transcript";

export interface ChunkLine {
  /** The transcript line's id. */
  id: string;
  /** Where its text begins in the chunk's text. */
  offset: number;
}

export interface SearchDocument {
  /** `noteId` + "|" + kind, with "|" + the chunk's number for transcripts. */
  id: string;
  noteId: string;
  kind: DocumentKind;
  text: string;
  /** Transcript chunks only: their lines in order. */
  lines?: ChunkLine[];
}

export const LINES_PER_CHUNK = 40;

/** Lines of a chunk are joined by this, so that no word runs across two lines. */
const LINE_BREAK = "\n";

export function documentId(noteId: string, kind: DocumentKind, chunk?: number): string {
  return chunk === undefined ? `${noteId}|${kind}` : `${noteId}|${kind}|${chunk}`;
}

function enhancedText(enhanced: EnhancedNote | undefined): string[] {
  if (!enhanced) return [];
  return [
    enhanced.summary,
    ...enhanced.keyPoints,
    ...enhanced.decisions,
    ...enhanced.risks,
    ...enhanced.openQuestions,
    ...enhanced.actionItems.map((item) => item.text),
    enhanced.followUpDraft ?? "",
  ];
}

/** The enhanced notes' texts: the structured note and the template outputs' text, each once. */
export function enhancedNoteText(note: Note): string {
  const parts = [...enhancedText(note.enhancedNote), note.templateOutputMarkdown ?? ""];
  for (const output of Object.values(note.templateOutputs ?? {})) {
    parts.push(output.markdown ?? "", ...enhancedText(output.enhancedNote));
  }
  const unique = [...new Set(parts.map((part) => part.trim()).filter((part) => part.length > 0))];
  return unique.join(LINE_BREAK);
}

function single(noteId: string, kind: DocumentKind, text: string): SearchDocument[] {
  return text.trim() ? [{ id: documentId(noteId, kind), noteId, kind, text }] : [];
}

export function transcriptChunks(noteId: string, transcript: readonly TranscriptSegment[]): SearchDocument[] {
  const chunks: SearchDocument[] = [];
  for (let start = 0; start < transcript.length; start += LINES_PER_CHUNK) {
    const lines: ChunkLine[] = [];
    let text = "";
    for (const segment of transcript.slice(start, start + LINES_PER_CHUNK)) {
      if (text) text += LINE_BREAK;
      lines.push({ id: segment.id, offset: text.length });
      text += segment.text;
    }
    chunks.push({ id: documentId(noteId, "transcript", chunks.length), noteId, kind: "transcript", text, lines });
  }
  return chunks;
}

/** The documents of one kind of content of the note; none when that content is empty. */
export function kindDocuments(note: Note, kind: DocumentKind): SearchDocument[] {
  switch (kind) {
    case "title":
      return single(note.id, kind, note.title);
    case "notes":
      return single(note.id, kind, note.myNotes);
    case "enhanced":
      return single(note.id, kind, enhancedNoteText(note));
    case "transcript":
      return transcriptChunks(note.id, note.transcript);
  }
}

export const DOCUMENT_KINDS: readonly DocumentKind[] = ["title", "notes", "enhanced", "transcript"];

/** Which kinds of content differ between two versions of a note, by the fields they are made of. */
export function changedKinds(before: Note, after: Note): DocumentKind[] {
  const changed: DocumentKind[] = [];
  if (before.title !== after.title) changed.push("title");
  if (before.myNotes !== after.myNotes) changed.push("notes");
  if (
    before.enhancedNote !== after.enhancedNote ||
    before.templateOutputMarkdown !== after.templateOutputMarkdown ||
    before.templateOutputs !== after.templateOutputs
  ) {
    changed.push("enhanced");
  }
  if (before.transcript !== after.transcript) changed.push("transcript");
  return changed;
}
