// Joins a line A with a text B that goes on from it, without repeating the overlap.
import { characterOverlap, wordOverlap } from "./similarity";
import { normalise, words } from "./textForms";

const LEADING_PUNCTUATION = /^[\s,.:;!?、，。！？]+/;
const SENTENCE_OR_CLAUSE_END = /[.?!。？！…，,、]$/;
const LETTER_OR_NUMBER = /[\p{L}\p{N}]/u;

function restAfterWords(b: string, overlap: string[]): string {
  const phrase = overlap.join(" ");
  const at = b.toLowerCase().indexOf(phrase);
  if (at >= 0) return b.slice(at + phrase.length);
  return words(b).slice(overlap.length).join(" ");
}

function restAfterCharacters(b: string, n: number): string {
  const all = Array.from(b);
  let skipped = 0;
  let i = 0;
  while (i < all.length && skipped < n) {
    if (LETTER_OR_NUMBER.test(all[i])) skipped += 1;
    i += 1;
  }
  return all.slice(i).join("");
}

export function joinContinuation(a: string, b: string): string {
  if (a.trim() === "") return b;
  const na = normalise(a);
  const nb = normalise(b);
  if (nb === "") return a;
  if (nb.startsWith(na)) return b;

  const overlap = wordOverlap(a, b);
  if (overlap > 0) {
    const wb = words(b);
    if (overlap === wb.length) return a;
    const rest = restAfterWords(b, wb.slice(0, overlap)).replace(LEADING_PUNCTUATION, "").trim();
    return rest === "" ? a : `${a} ${rest}`;
  }

  const chars = characterOverlap(a, b);
  if (chars >= 2) {
    const rest = restAfterCharacters(b, chars).replace(LEADING_PUNCTUATION, "").trim();
    if (rest === "") return a;
    return a + (SENTENCE_OR_CLAUSE_END.test(a.trimEnd()) ? " " : "") + rest;
  }
  return b;
}
