// Markdown and plain text of generated note content turned into HTML, block by block. Every
// piece of the text is escaped before any markup is added.
import { escapeHtml } from "./htmlText";
import { inlineMarkdown } from "./inlineMarkdown";

const HEADING = /^(#{1,6})\s+(.*)$/;
const RULE = /^\s*(?:-{3,}|\*{3,})\s*$/;
const FENCE = /^\s*```/;
const QUOTE = /^\s*>\s?(.*)$/;
const BULLET = /^\s*[-*+]\s+(.*)$/;
const NUMBERED = /^\s*\d+\.\s+(.*)$/;
/** A line that ends a paragraph: the start of any other block. */
const BLOCK_START = /^(?:#{1,6}\s|\s*[-*+]\s|\s*\d+\.\s|\s*>|\s*```|\s*-{3,}\s*$)/;

const inline = (text: string) => inlineMarkdown(escapeHtml(text));

/** Consumes the lines from `start` that match `pattern`; their first captured groups and the next index. */
function takeRun(lines: string[], start: number, pattern: RegExp): { items: string[]; next: number } {
  const items: string[] = [];
  let index = start;
  for (let match = pattern.exec(lines[index] ?? ""); match; match = pattern.exec(lines[index] ?? "")) {
    items.push(match[1]);
    index += 1;
  }
  return { items, next: index };
}

const listHtml = (tag: "ul" | "ol", items: string[]) =>
  `<${tag}>${items.map((item) => `<li>${inline(item.trim())}</li>`).join("")}</${tag}>`;

export function markdownToHtml(markdown: string): string {
  const lines = markdown.replace(/\r\n/g, "\n").split("\n");
  const blocks: string[] = [];
  let index = 0;
  while (index < lines.length) {
    const line = lines[index];
    const heading = HEADING.exec(line);
    if (!line.trim()) {
      index += 1;
    } else if (heading) {
      const level = heading[1].length;
      blocks.push(`<h${level}>${inline(heading[2].trim())}</h${level}>`);
      index += 1;
    } else if (RULE.test(line)) {
      blocks.push("<hr />");
      index += 1;
    } else if (FENCE.test(line)) {
      const code: string[] = [];
      index += 1;
      while (index < lines.length && !FENCE.test(lines[index])) code.push(escapeHtml(lines[index++]));
      index += 1;
      blocks.push(`<pre><code>${code.join("\n")}</code></pre>`);
    } else if (QUOTE.test(line)) {
      const run = takeRun(lines, index, QUOTE);
      const paragraphs = run.items.filter((item) => item.trim()).map((item) => `<p>${inline(item.trim())}</p>`);
      blocks.push(`<blockquote>${paragraphs.join("")}</blockquote>`);
      index = run.next;
    } else if (BULLET.test(line)) {
      const run = takeRun(lines, index, BULLET);
      blocks.push(listHtml("ul", run.items));
      index = run.next;
    } else if (NUMBERED.test(line)) {
      const run = takeRun(lines, index, NUMBERED);
      blocks.push(listHtml("ol", run.items));
      index = run.next;
    } else {
      const paragraph: string[] = [line];
      index += 1;
      while (index < lines.length && lines[index].trim() && !BLOCK_START.test(lines[index]))
        paragraph.push(lines[index++]);
      blocks.push(`<p>${inline(paragraph.join("\n").trim()).replace(/\n/g, "<br />")}</p>`);
    }
  }
  return blocks.join("");
}

export function plainTextToHtml(text: string): string {
  return `<p>${escapeHtml(text).replace(/\r?\n/g, "<br />")}</p>`;
}
