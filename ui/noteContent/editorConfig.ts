// The rich-text editor's schema for the enhanced note: what Markdown can carry back — headings
// of levels 1 to 3, paragraphs, lists, bold, emphasis and inline code; no code blocks, quotes,
// rules, links, underline or strike-through.
import type { Extensions } from "@tiptap/core";
import StarterKit from "@tiptap/starter-kit";
import { markdownToHtml } from "./markdownToHtml";
import { purifyHtml } from "./purify";

export const EDITOR_HEADING_LEVELS = [1, 2, 3] as const;

export function editorExtensions(): Extensions {
  return [
    StarterKit.configure({
      heading: { levels: [...EDITOR_HEADING_LEVELS] },
      codeBlock: false,
      blockquote: false,
      horizontalRule: false,
      link: false,
      underline: false,
      strike: false,
    }),
  ];
}

/** What the editor loads for a Markdown text: its HTML, or an empty paragraph. */
export function editorHtml(markdown: string): string {
  return purifyHtml(markdownToHtml(markdown)) || "<p></p>";
}
