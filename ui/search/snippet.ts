// The snippet a search result shows: the stretch of the matching document around its first
// matching word, with every matching word marked; for a transcript, the matching line and its id.
import type { SearchDocument } from "./noteDocuments";
import { foldTerm, wordSpans } from "./searchText";

export interface Snippet {
  text: string;
  /** [start, end) ranges of `text` to mark. */
  marks: Array<[number, number]>;
  /** The transcript line the snippet comes from. */
  lineId?: string;
  /** The text starts or ends inside the document's text. */
  clippedStart: boolean;
  clippedEnd: boolean;
}

const BEFORE_CHARS = 40;
const SNIPPET_CHARS = 160;

function matches(word: string, terms: readonly string[]): boolean {
  const folded = foldTerm(word);
  return terms.some((term, index) => folded === term || (index === terms.length - 1 && folded.startsWith(term)));
}

/** The piece of the document that holds `offset`: its line for a transcript, else all of it. */
function pieceAt(document: SearchDocument, offset: number): { start: number; end: number; lineId?: string } {
  const lines = document.lines ?? [];
  for (let index = lines.length - 1; index >= 0; index -= 1) {
    if (lines[index].offset <= offset) {
      const end = index + 1 < lines.length ? lines[index + 1].offset - 1 : document.text.length;
      return { start: lines[index].offset, end, lineId: lines[index].id };
    }
  }
  return { start: 0, end: document.text.length };
}

export function snippetOf(document: SearchDocument, terms: readonly string[]): Snippet {
  const spans = wordSpans(document.text);
  const first = spans.find((span) => matches(span.word, terms));
  const piece = pieceAt(document, first?.index ?? 0);
  const from = Math.max(piece.start, (first?.index ?? 0) - BEFORE_CHARS);
  const to = Math.min(piece.end, from + SNIPPET_CHARS);
  const marks: Array<[number, number]> = spans
    .filter((span) => span.index >= from && span.index + span.word.length <= to && matches(span.word, terms))
    .map((span) => [span.index - from, span.index - from + span.word.length]);
  return {
    text: document.text.slice(from, to).replace(/\s/g, " "),
    marks,
    lineId: piece.lineId,
    clippedStart: from > piece.start,
    clippedEnd: to < piece.end,
  };
}
