// The snippet a search result shows: the stretch of the matching document around its first
// matching word, with every matching word marked; for a transcript, the matching line and its id.
import type { SearchDocument } from "./noteDocuments";
import { foldTerm, wordSpans, type WordSpan } from "./searchText";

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

interface Piece {
  start: number;
  end: number;
  lineId?: string;
}

/** The document's lines for a transcript, else all of it as one piece. */
function piecesOf(document: SearchDocument): Piece[] {
  const lines = document.lines ?? [];
  if (lines.length === 0) return [{ start: 0, end: document.text.length }];
  return lines.map((line, index) => ({
    start: line.offset,
    end: index + 1 < lines.length ? lines[index + 1].offset - 1 : document.text.length,
    lineId: line.id,
  }));
}

/** Reads piece by piece up to the first matching word, so a long chunk costs little when it matches early. */
export function snippetOf(document: SearchDocument, terms: readonly string[]): Snippet {
  const pieces = piecesOf(document);
  let piece = pieces[0];
  let spans: WordSpan[] = [];
  let first: WordSpan | undefined;
  for (const candidate of pieces) {
    const candidateSpans = wordSpans(document.text.slice(candidate.start, candidate.end));
    first = candidateSpans.find((span) => matches(span.word, terms));
    if (first) {
      piece = candidate;
      spans = candidateSpans;
      break;
    }
  }
  if (!first) spans = wordSpans(document.text.slice(piece.start, piece.end));
  const text = document.text.slice(piece.start, piece.end);
  const from = Math.max(0, (first?.index ?? 0) - BEFORE_CHARS);
  const to = Math.min(text.length, from + SNIPPET_CHARS);
  const marks: Array<[number, number]> = spans
    .filter((span) => span.index >= from && span.index + span.word.length <= to && matches(span.word, terms))
    .map((span) => [span.index - from, span.index - from + span.word.length]);
  return {
    text: text.slice(from, to).replace(/\s/g, " "),
    marks,
    lineId: piece.lineId,
    clippedStart: from > 0,
    clippedEnd: to < text.length,
  };
}
