// The note as the title bar's "Copy" puts it on the clipboard: the title, a blank line and the
// note's Markdown without heading marks — as plain text and as rich text.
import { escapeHtml } from "./htmlText";
import { markdownToHtml } from "./markdownToHtml";

const HEADING_MARKS = /^#{1,6}\s+/gm;

export function noteCopyText(title: string, markdown: string): string {
  return `${title}\n\n${markdown.replace(HEADING_MARKS, "")}`.trim();
}

/** The same note as HTML for editors that paste rich text: the title as a heading, then the Markdown rendered. */
export function noteCopyHtml(title: string, markdown: string): string {
  return `<h1>${escapeHtml(title)}</h1>${markdownToHtml(markdown)}`;
}

/** Writes both forms; where the page cannot write rich text, the plain text alone. */
export async function copyNoteToClipboard(title: string, markdown: string): Promise<void> {
  const text = noteCopyText(title, markdown);
  if (typeof ClipboardItem === "undefined") return navigator.clipboard.writeText(text);
  const item = new ClipboardItem({
    "text/plain": new Blob([text], { type: "text/plain" }),
    "text/html": new Blob([noteCopyHtml(title, markdown)], { type: "text/html" }),
  });
  return navigator.clipboard.write([item]);
}
