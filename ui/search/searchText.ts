// Words of a text as the search sees them: the word-like segments of `Intl.Segmenter` (so that
// Chinese, written without spaces, splits into words too), folded to lower case without accents.
const segmenter = new Intl.Segmenter(undefined, { granularity: "word" });

export interface WordSpan {
  /** The word as written. */
  word: string;
  /** Its offset in the text. */
  index: number;
}

export function wordSpans(text: string): WordSpan[] {
  const spans: WordSpan[] = [];
  for (const segment of segmenter.segment(text)) {
    if (segment.isWordLike) spans.push({ word: segment.segment, index: segment.index });
  }
  return spans;
}

export function words(text: string): string[] {
  return wordSpans(text).map((span) => span.word);
}

/** Lower case, compatibility forms unfolded, combining marks (accents) dropped. */
export function foldTerm(term: string): string {
  return term.normalize("NFKD").replace(/\p{M}/gu, "").toLowerCase();
}

/** The folded words of a query, in order; the last one is the one still being typed. */
export function queryTerms(query: string): string[] {
  return words(query)
    .map(foldTerm)
    .filter((term) => term.length > 0);
}
