// How an earlier transcript text A relates to a newer text B. All comparisons are on normal forms.
import { chars, compact, normalise, words } from "./textForms";
import type { TranscriptSource } from "./transcriptSegment";

function wordsFoundInOrder(a: string[], b: string[]): number {
  let found = 0;
  let from = 0;
  for (const w of b) {
    const at = a.indexOf(w, from);
    if (at >= 0) {
      found += 1;
      from = at + 1;
    }
  }
  return found;
}

/** B says nothing that A does not already say. */
export function isCoveredBy(a: string, b: string): boolean {
  const na = normalise(a);
  const nb = normalise(b);
  if (nb === "" || na.includes(nb)) return true;
  const cb = compact(b);
  if (chars(cb).length >= 2 && compact(a).includes(cb)) return true;
  const wb = words(b);
  if (wb.length === 0) return true;
  return wordsFoundInOrder(words(a), wb) >= Math.max(1, Math.ceil(0.8 * wb.length));
}

export function isInside(a: string, b: string): boolean {
  const na = normalise(a);
  const nb = normalise(b);
  return nb === "" || (na !== "" && na.includes(nb));
}

export function shareRun(a: string, b: string): boolean {
  const wa = words(a);
  const wb = words(b);
  if (wa.length >= 2 && wb.length >= 2) {
    const joinedB = ` ${wb.join(" ")} `;
    for (let len = Math.min(6, wa.length); len >= 2; len -= 1) {
      for (let i = 0; i + len <= wa.length; i += 1) {
        const run = wa.slice(i, i + len).join(" ");
        if (run.length >= 4 && joinedB.includes(` ${run} `)) return true;
      }
    }
  }
  const ca = chars(compact(a));
  const cb = compact(b);
  if (ca.length < 4 || chars(cb).length < 4) return false;
  for (let len = Math.min(12, ca.length); len >= 4; len -= 1) {
    for (let i = 0; i + len <= ca.length; i += 1) {
      if (cb.includes(ca.slice(i, i + len).join(""))) return true;
    }
  }
  return false;
}

export function isSameUtterance(a: string, b: string): boolean {
  if (a.trim() === "" || b.trim() === "") return false;
  return isCoveredBy(a, b) || isInside(a, b) || shareRun(a, b);
}

export function mutuallyCover(a: string, b: string): boolean {
  return isCoveredBy(a, b) || isCoveredBy(b, a);
}

/** The largest n such that A's last n words are B's first n words. */
export function wordOverlap(a: string, b: string): number {
  const wa = words(a);
  const wb = words(b);
  for (let n = Math.min(wa.length, wb.length); n >= 1; n -= 1) {
    if (wa.slice(wa.length - n).every((w, i) => w === wb[i])) return n;
  }
  return 0;
}

/** The largest n ≥ 2 such that A's compact form ends with B's first n characters. */
export function characterOverlap(a: string, b: string): number {
  const ca = chars(compact(a));
  const cb = chars(compact(b));
  if (ca.length < 2 || cb.length < 2) return 0;
  const tail = ca.join("");
  for (let n = Math.min(ca.length, cb.length); n >= 2; n -= 1) {
    if (tail.endsWith(cb.slice(0, n).join(""))) return n;
  }
  return 0;
}

export function continues(a: string, b: string): boolean {
  const na = normalise(a);
  const nb = normalise(b);
  if (na === "" || nb === "") return false;
  return nb.startsWith(na) || wordOverlap(a, b) > 0 || characterOverlap(a, b) >= 2;
}

function sentenceWordCounts(text: string): number[] {
  return text.split(/[.?!。？！]/).map((s) => words(s).length);
}

/** A is a longer, multi-sentence version of the same speech that contains B. */
export function isLongerRewrite(a: string, b: string): boolean {
  const wa = words(a);
  const wb = words(b);
  if (wa.length < 8 || wb.length < 4) return false;
  if (wa.length < Math.ceil(1.35 * wb.length) && wa.length < wb.length + 6) return false;
  const inA = new Set(wa);
  const sharedShare = wb.filter((w) => inA.has(w)).length / wb.length;
  if (sharedShare < 0.55 && !isCoveredBy(a, b) && !shareRun(a, b)) return false;
  const longSentences = sentenceWordCounts(a).filter((n) => n >= 4).length;
  return longSentences >= 2 || wa.length >= 1.5 * wb.length;
}

/** Whether an older line A should give way to B. */
export function isSimilar(a: string, b: string): boolean {
  return isSameUtterance(a, b) || mutuallyCover(a, b) || isLongerRewrite(a, b);
}

export function sourcesCompatible(a?: TranscriptSource, b?: TranscriptSource): boolean {
  return !a || !b || a === b;
}
