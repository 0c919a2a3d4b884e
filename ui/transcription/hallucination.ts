// Whether a recognised text is noise rather than speech.
import { isFiller } from "./fillerRules";
import { NOISE_PATTERNS } from "./noisePatterns";
import { chars, cjkCount } from "./textForms";
import type { TranscriptSource } from "./transcriptSegment";

const SUBTITLE_CREDIT = /字幕\s*[:：]/;
const SHORT_PARENTHESISED = /[(（][^()（）]{1,24}[)）]/g;
const SHORT_SQUARE_BRACKETED = /\[[^[\]]{1,24}\]/;
const STAGE_DIRECTION =
  /\[[^[\]]{2,60}\]|\([^()]{2,60}\)|（[^（）]{2,60}）|\*[^*]{2,60}\*|speaking in (?:a )?foreign language|sings in (?:a )?foreign language/gi;
const LATIN_OR_CYRILLIC = /[\p{Script=Latin}\p{Script=Cyrillic}]/gu;
const CJK_OR_LATIN_RUN = /[\u4e00-\u9fff]+|\p{Script=Latin}+/gu;

function nonBlankLength(text: string): number {
  return chars(text.replace(/\s+/g, "")).length;
}

function shareOfNonBlank(parts: string[], total: number): number {
  return total === 0 ? 0 : parts.reduce((sum, p) => sum + nonBlankLength(p), 0) / total;
}

function dominantCharacterShare(text: string): number {
  const counts = new Map<string, number>();
  let most = 0;
  const all = chars(text.replace(/\s+/g, ""));
  for (const c of all) {
    const n = (counts.get(c) ?? 0) + 1;
    counts.set(c, n);
    most = Math.max(most, n);
  }
  return all.length === 0 ? 0 : most / all.length;
}

function isOneRunRepeated(text: string): boolean {
  const runs = (text.match(CJK_OR_LATIN_RUN) ?? []).map((r) => r.toLowerCase());
  return runs.length >= 6 && runs.every((r) => r === runs[0]);
}

function isForeignTextOnChineseMicrophone(text: string, language: string, source: TranscriptSource): boolean {
  if (source !== "microphone" || !language.trim().toLowerCase().startsWith("zh")) return false;
  return cjkCount(text) === 0 && (text.match(LATIN_OR_CYRILLIC)?.length ?? 0) >= 12;
}

export function isHallucination(text: string, language: string, source: TranscriptSource): boolean {
  const t = text.replace(/\s+/g, " ").trim();
  const total = nonBlankLength(t);
  if (total <= 2 || isFiller(t)) return true;
  if (NOISE_PATTERNS.some((p) => p.test(t))) return true;
  const parenthesised = t.match(SHORT_PARENTHESISED) ?? [];
  if (SUBTITLE_CREDIT.test(t) || parenthesised.length >= 2 || shareOfNonBlank(parenthesised, total) >= 0.12)
    return true;
  if (SHORT_SQUARE_BRACKETED.test(t)) return true;
  if (shareOfNonBlank(t.match(STAGE_DIRECTION) ?? [], total) >= 0.35) return true;
  if (total >= 5 && dominantCharacterShare(t) >= 0.45) return true;
  return isForeignTextOnChineseMicrophone(t, language, source) || isOneRunRepeated(t);
}
