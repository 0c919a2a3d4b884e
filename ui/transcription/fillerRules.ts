// Filler words and lines too short to show while they are still being spoken.
import { cjkCount, compact, letterNumberCount } from "./textForms";

const LATIN_FILLER = /^(?:uh+|um+|ah+|oh+|er+|eh+|hm+|mhm|mm+|huh|thanks?)$/i;
const CJK_FILLER = /^[嗯啊呃哦唉呀哈呵唔额]+$/;

export function isFiller(text: string): boolean {
  const c = compact(text);
  return c === "" || LATIN_FILLER.test(c) || CJK_FILLER.test(c);
}

/** Whether a partial line is too short to show (a final line is judged by the other rules). */
export function isTooShort(text: string): boolean {
  const trimmed = text.trim();
  if (trimmed === "" || isFiller(trimmed)) return true;
  const cjk = cjkCount(trimmed);
  if (cjk > 0) return cjk < 4;
  return trimmed.split(/\s+/).length <= 1 && letterNumberCount(trimmed) < 8;
}
