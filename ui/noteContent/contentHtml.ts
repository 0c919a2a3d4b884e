// Note content as HTML for display: a block (summary, follow-up) or an inline piece (a list
// entry), by the format the text is written in. What comes out has been through both the
// content sanitiser and DOMPurify.
import { detectFormat } from "./formatDetection";
import { escapeHtml } from "./htmlText";
import { markdownToHtml, plainTextToHtml } from "./markdownToHtml";
import { purifyHtml } from "./purify";
import { sanitizeHtml } from "./sanitizeHtml";

const SINGLE_WRAPPER = /^<(p|div)(?:\s[^>]*)?>([\s\S]*)<\/\1>$/;
const PARAGRAPH_TAG = /<\/?p(?:\s[^>]*)?>/g;

/** The inside of one element that encloses the whole HTML; the HTML itself otherwise. */
function unwrapSingle(html: string, tags: "p" | "p|div"): string {
  const match = SINGLE_WRAPPER.exec(html);
  if (!match || !tags.split("|").includes(match[1])) return html;
  const inner = match[2];
  return new RegExp(`<${match[1]}[\\s>]`).test(inner) ? html : inner;
}

export function blockHtml(text: string): string {
  if (!text.trim()) return "";
  switch (detectFormat(text)) {
    case "html":
      return purifyHtml(sanitizeHtml(text));
    case "markdown":
      return purifyHtml(markdownToHtml(text));
    default:
      return purifyHtml(plainTextToHtml(text));
  }
}

export function inlineHtml(text: string): string {
  if (!text.trim()) return "";
  switch (detectFormat(text)) {
    case "html":
      return purifyHtml(unwrapSingle(sanitizeHtml(text), "p|div").replace(PARAGRAPH_TAG, ""));
    case "markdown":
      return purifyHtml(unwrapSingle(markdownToHtml(text).replace(/<\/p><p>/g, "<br />"), "p"));
    default:
      return purifyHtml(escapeHtml(text.trim()).replace(/\r?\n/g, "<br />"));
  }
}
