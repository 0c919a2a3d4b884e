// From index hits to the rows the search shows: only notes the account sees now, each with its
// snippet read from the documents on disk (or gathered for writing).
import type { Note } from "../notes/noteTypes";
import type { DocumentKind, SearchDocument } from "./noteDocuments";
import type { SearchIndex } from "./searchIndex";
import type { SearchStorage } from "./searchStorage";
import { snippetOf, type Snippet } from "./snippet";

export interface SearchResult {
  note: Note;
  /** What matched best, and where. */
  kind: DocumentKind;
  snippet: Snippet;
  /** The transcript line matched best, with its text for finding it again if its id changed. */
  line?: { id: string; text: string };
  /** That line's snippet, when the best match was elsewhere in the note. */
  lineSnippet?: Snippet;
}

function lineOf(document: SearchDocument, lineId: string): { id: string; text: string } {
  const lines = document.lines ?? [];
  const at = lines.findIndex((line) => line.id === lineId);
  const end = at + 1 < lines.length ? lines[at + 1].offset - 1 : document.text.length;
  return { id: lineId, text: document.text.slice(lines[at].offset, end) };
}

export const RESULT_LIMIT = 30;

/** The time a note is "when" for the search: its meeting's, else its making. */
export function noteTime(note: Note): number {
  return Date.parse(note.meetingDate ?? note.createdAt) || 0;
}

export async function searchNotes(
  query: string,
  index: SearchIndex,
  storage: Pick<SearchStorage, "read">,
  notes: readonly Note[],
): Promise<SearchResult[]> {
  const byId = new Map(notes.map((note) => [note.id, note]));
  const hits = index
    .search(query, (noteId) => (byId.has(noteId) ? noteTime(byId.get(noteId) as Note) : 0), RESULT_LIMIT * 2)
    .filter((hit) => byId.has(hit.noteId))
    .slice(0, RESULT_LIMIT);
  const documents = await storage.read(
    hits.flatMap((hit) => (hit.transcriptId ? [hit.documentId, hit.transcriptId] : [hit.documentId])),
  );
  const results: SearchResult[] = [];
  for (const hit of hits) {
    const document = documents.get(hit.documentId);
    if (!document) continue;
    const result: SearchResult = {
      note: byId.get(hit.noteId) as Note,
      kind: hit.kind,
      snippet: snippetOf(document, hit.terms),
    };
    const chunk = hit.transcriptId ? documents.get(hit.transcriptId) : undefined;
    const lineSnippet = chunk ? snippetOf(chunk, hit.terms) : undefined;
    if (chunk && lineSnippet?.lineId) {
      result.line = lineOf(chunk, lineSnippet.lineId);
      if (chunk !== document) result.lineSnippet = lineSnippet;
    }
    results.push(result);
  }
  return results;
}
