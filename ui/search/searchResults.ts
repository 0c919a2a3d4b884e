// From index hits to the rows the search shows: only notes the account sees now, each with its
// snippet read from the documents on disk (or gathered for writing).
import type { Note } from "../notes/noteTypes";
import type { DocumentKind } from "./noteDocuments";
import type { SearchIndex } from "./searchIndex";
import type { SearchStorage } from "./searchStorage";
import { snippetOf, type Snippet } from "./snippet";

export interface SearchResult {
  note: Note;
  kind: DocumentKind;
  snippet: Snippet;
  /** The transcript line matched, with its text for finding it again if its id changed. */
  line?: { id: string; text: string };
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
  const documents = await storage.read(hits.map((hit) => hit.documentId));
  const results: SearchResult[] = [];
  for (const hit of hits) {
    const document = documents.get(hit.documentId);
    if (!document) continue;
    const snippet = snippetOf(document, hit.terms);
    const result: SearchResult = { note: byId.get(hit.noteId) as Note, kind: hit.kind, snippet };
    if (snippet.lineId) {
      const lines = document.lines ?? [];
      const at = lines.findIndex((line) => line.id === snippet.lineId);
      const end = at + 1 < lines.length ? lines[at + 1].offset - 1 : document.text.length;
      result.line = { id: snippet.lineId, text: document.text.slice(lines[at].offset, end) };
    }
    results.push(result);
  }
  return results;
}
