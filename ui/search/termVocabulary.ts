// The words the index has seen, with how often, for completing the word still being typed: a
// prefix stands for its most frequent completions only, so that two typed letters cost a
// query of a few words rather than of every word that begins with them. Words are grouped by
// their first character; counts only grow (a word no note says any more completes to nothing).
export interface TermVocabulary {
  add(term: string): void;
  /** Up to `limit` words beginning with `prefix` (itself included when known), most frequent first. */
  completions(prefix: string, limit: number): string[];
}

export function createTermVocabulary(): TermVocabulary {
  const counts = new Map<string, number>();
  const byFirst = new Map<string, string[]>();
  return {
    add(term) {
      const count = counts.get(term);
      if (count !== undefined) {
        counts.set(term, count + 1);
        return;
      }
      counts.set(term, 1);
      const first = String.fromCodePoint(term.codePointAt(0) ?? 0);
      const group = byFirst.get(first);
      if (group) group.push(term);
      else byFirst.set(first, [term]);
    },
    completions(prefix, limit) {
      const first = String.fromCodePoint(prefix.codePointAt(0) ?? 0);
      const matching = (byFirst.get(first) ?? []).filter((term) => term.startsWith(prefix));
      const count = (term: string) => counts.get(term) ?? 0;
      return matching.sort((a, b) => count(b) - count(a) || a.length - b.length || (a < b ? -1 : 1)).slice(0, limit);
    },
  };
}
