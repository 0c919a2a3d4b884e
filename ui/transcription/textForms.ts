// The normal forms that every transcript text rule compares on.

const NOT_LETTER_NUMBER_OR_SPACE = /[^\p{L}\p{N}\s]/gu;
const SPACE_RUN = /\s+/g;
const CJK = /[\u4e00-\u9fff]/g;
const LETTER_OR_NUMBER = /[\p{L}\p{N}]/gu;

/** Lower case, only letters, numbers and single blanks, trimmed. */
export function normalise(text: string): string {
  return text.toLowerCase().replace(NOT_LETTER_NUMBER_OR_SPACE, "").replace(SPACE_RUN, " ").trim();
}

export function words(text: string): string[] {
  const n = normalise(text);
  return n === "" ? [] : n.split(" ");
}

/** The normalised text without any white space. */
export function compact(text: string): string {
  return normalise(text).replace(SPACE_RUN, "");
}

export function cjkCount(text: string): number {
  return text.match(CJK)?.length ?? 0;
}

export function letterNumberCount(text: string): number {
  return text.match(LETTER_OR_NUMBER)?.length ?? 0;
}

/** Characters (code points) of a text, so that lengths and slices never split a pair. */
export function chars(text: string): string[] {
  return Array.from(text);
}
