// Which form a text of generated note content is written in: HTML, Markdown or plain text.

export type ContentFormat = "html" | "markdown" | "text";

const TAG_SHAPE = /<\/?[a-z][\s\S]*>/i;
const CLOSED_TAG = /<\/?[a-z][^>]*>/gi;
const STARTS_WITH_TAG = /^<[a-z]/i;

const MARKDOWN_SIGNS = [
  /(?:^|\n) {0,3}#{1,6}\s/,
  /\*\*[\s\S]+?\*\*|__[\s\S]+?__/,
  /(`{1,3})[\s\S]+?\1/,
  /(?:^|\n) {0,3}[-*+]\s/,
  /(?:^|\n) {0,3}\d+\.\s/,
  /\[[^\]]*\]\([^)]*\)/,
];

function looksLikeHtml(text: string): boolean {
  if (!TAG_SHAPE.test(text)) return false;
  const tags = text.match(CLOSED_TAG);
  if (!tags) return false;
  const tagLength = tags.reduce((sum, tag) => sum + tag.length, 0);
  return tagLength >= 6 || STARTS_WITH_TAG.test(text);
}

export function detectFormat(raw: string): ContentFormat {
  const text = raw.trim();
  if (!text) return "text";
  if (looksLikeHtml(text)) return "html";
  if (MARKDOWN_SIGNS.some((sign) => sign.test(text))) return "markdown";
  return "text";
}
