// The search index of one account, in memory: MiniSearch over the documents of the notes, with
// the fingerprint of each document so that a change of a note touches only the documents whose
// text changed. Queries find every word (the last one also as a prefix while it is typed),
// rank notes by their best document's relevance, titles weighing most, and break ties by
// recency. Every change is reported to `onChange` for the store on disk.
import MiniSearch, { type Query } from "minisearch";
import type { DocumentKind, SearchDocument } from "./noteDocuments";
import { foldTerm, queryTerms, words } from "./searchText";
import { createTermVocabulary } from "./termVocabulary";

export interface NoteHit {
  noteId: string;
  /** The document that matched best. */
  documentId: string;
  kind: DocumentKind;
  score: number;
  /** The transcript chunk that matched best, when the transcript matched at all. */
  transcriptId?: string;
  /** The folded words of the query, for marking the snippet. */
  terms: string[];
}

export interface IndexChange {
  put: SearchDocument[];
  removed: string[];
}

export interface SearchIndex {
  /** Adds stored documents in slices, letting the page breathe in between. */
  load(documents: readonly SearchDocument[]): Promise<void>;
  /** Makes the note's documents of `kind` exactly `documents`. */
  setKind(noteId: string, kind: DocumentKind, documents: readonly SearchDocument[]): void;
  removeNote(noteId: string): void;
  hasKind(noteId: string, kind: DocumentKind): boolean;
  noteIds(): string[];
  /** Best note first; `recency` gives a note's time in ms for ties. */
  search(query: string, recency: (noteId: string) => number, limit?: number): NoteHit[];
  documentCount(): number;
}

const KIND_WEIGHT: Record<DocumentKind, number> = { title: 3, notes: 1.5, enhanced: 1.2, transcript: 1 };

/** Latin prefixes of one letter would match most of the vocabulary; other scripts are denser. */
function prefixWorthy(term: string): boolean {
  return term.length >= 2 || term.charCodeAt(0) > 0x2e7f;
}

/** How many completions the word being typed stands for. */
export const COMPLETIONS = 12;

function fingerprint(document: SearchDocument): string {
  let hash = 0x811c9dc5;
  const text = document.text + "\u0000" + (document.lines?.map((line) => `${line.id}@${line.offset}`).join(",") ?? "");
  for (let i = 0; i < text.length; i += 1) hash = Math.imul(hash ^ text.charCodeAt(i), 0x01000193);
  return `${text.length}:${hash >>> 0}`;
}

interface Stored {
  noteId: string;
  kind: DocumentKind;
}

export function createSearchIndex(onChange: (change: IndexChange) => void = () => {}): SearchIndex {
  const vocabulary = createTermVocabulary();
  const engine = new MiniSearch<SearchDocument>({
    fields: ["text"],
    storeFields: ["noteId", "kind"],
    tokenize: words,
    processTerm: (term) => {
      const folded = foldTerm(term);
      if (folded) vocabulary.add(folded);
      return folded || null;
    },
    searchOptions: { processTerm: (term) => foldTerm(term) || null },
  });

  /** Every word found, the last one as itself or one of its most frequent completions. */
  const queryOf = (terms: string[]): Query => {
    const typing = terms[terms.length - 1];
    const completions = prefixWorthy(typing) ? vocabulary.completions(typing, COMPLETIONS) : [typing];
    const last: Query = { combineWith: "OR", queries: completions.length > 0 ? completions : [typing] };
    return { combineWith: "AND", queries: [...terms.slice(0, -1), last] };
  };
  /** Per note, per document id, the fingerprint of what is indexed. */
  const byNote = new Map<string, Map<string, string>>();

  const remember = (document: SearchDocument) => {
    const documents = byNote.get(document.noteId) ?? new Map<string, string>();
    documents.set(document.id, fingerprint(document));
    byNote.set(document.noteId, documents);
  };

  const kindOf = (id: string): DocumentKind => id.split("|")[1] as DocumentKind;

  return {
    async load(documents) {
      const fresh = documents.filter((document) => !engine.has(document.id));
      await engine.addAllAsync(fresh, { chunkSize: 500 });
      fresh.forEach(remember);
    },

    setKind(noteId, kind, documents) {
      const indexed = byNote.get(noteId) ?? new Map<string, string>();
      const wanted = new Set(documents.map((document) => document.id));
      const put: SearchDocument[] = [];
      const removed: string[] = [];
      for (const id of [...indexed.keys()]) {
        if (kindOf(id) !== kind || wanted.has(id)) continue;
        engine.discard(id);
        indexed.delete(id);
        removed.push(id);
      }
      for (const document of documents) {
        const known = indexed.get(document.id);
        if (known === fingerprint(document)) continue;
        if (known === undefined) engine.add(document);
        else engine.replace(document);
        remember(document);
        put.push(document);
      }
      if ((byNote.get(noteId)?.size ?? 0) === 0) byNote.delete(noteId);
      if (put.length > 0 || removed.length > 0) onChange({ put, removed });
    },

    removeNote(noteId) {
      const indexed = byNote.get(noteId);
      if (!indexed) return;
      const removed = [...indexed.keys()];
      removed.forEach((id) => engine.discard(id));
      byNote.delete(noteId);
      onChange({ put: [], removed });
    },

    hasKind(noteId, kind) {
      return [...(byNote.get(noteId)?.keys() ?? [])].some((id) => kindOf(id) === kind);
    },

    noteIds: () => [...byNote.keys()],

    search(query, recency, limit = 50) {
      const terms = queryTerms(query);
      if (terms.length === 0) return [];
      const results = engine.search(queryOf(terms), {
        boostDocument: (_id, _term, stored) => KIND_WEIGHT[(stored as unknown as Stored).kind],
      });
      const best = new Map<string, NoteHit>();
      // Results come best first: a note's first result is its best, its first transcript chunk
      // its best line's.
      for (const result of results) {
        const { noteId, kind } = result as unknown as Stored;
        const id = String(result.id);
        const hit = best.get(noteId) ?? { noteId, documentId: id, kind, score: result.score, terms };
        if (kind === "transcript" && hit.transcriptId === undefined) hit.transcriptId = id;
        best.set(noteId, hit);
      }
      return [...best.values()]
        .sort((a, b) => b.score - a.score || recency(b.noteId) - recency(a.noteId))
        .slice(0, limit);
    },

    documentCount: () => engine.documentCount,
  };
}
