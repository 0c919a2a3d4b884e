// The editor's HTML written back as Markdown: headings, lists, code blocks, quotes and
// paragraphs as blocks separated by blank lines, with bold, emphasis, code and safe links inline.
import { isAllowedLinkTarget } from "./htmlText";

const BLOCK_ELEMENTS = new Set([
  "h1",
  "h2",
  "h3",
  "h4",
  "h5",
  "h6",
  "p",
  "div",
  "ul",
  "ol",
  "li",
  "blockquote",
  "pre",
  "hr",
]);
const HEADING = /^h([1-6])$/;

const tagOf = (element: Element) => element.localName.toLowerCase();

function marked(marker: string, text: string, closer = marker): string {
  return text ? `${marker}${text}${closer}` : "";
}

function inlineText(node: Node): string {
  if (node.nodeType === Node.TEXT_NODE) return (node.textContent ?? "").replace(/\u00a0/g, " ");
  if (node.nodeType !== Node.ELEMENT_NODE) return "";
  const element = node as Element;
  const children = () => Array.from(element.childNodes, inlineText).join("");
  switch (tagOf(element)) {
    case "br":
      return "\n";
    case "strong":
    case "b":
      return marked("**", children());
    case "em":
    case "i":
      return marked("*", children());
    case "code":
      return marked("`", children());
    case "a": {
      const href = element.getAttribute("href");
      const text = children();
      return href && isAllowedLinkTarget(href) && text ? `[${text}](${href})` : text;
    }
    default:
      return children();
  }
}

const isParagraph = (node: Node) => node.nodeType === Node.ELEMENT_NODE && tagOf(node as Element) === "p";

function listLines(list: Element, numbered: boolean): string {
  const lines: string[] = [];
  for (const item of Array.from(list.children)) {
    if (tagOf(item) !== "li") continue;
    const text = inlineText(item).trim();
    if (!text) continue;
    lines.push(numbered ? `${lines.length + 1}. ${text}` : `- ${text}`);
  }
  return lines.join("\n");
}

function blockMarkdown(element: Element): string[] {
  const tag = tagOf(element);
  const heading = HEADING.exec(tag);
  if (tag === "br") return [];
  if (tag === "hr") return ["---"];
  if (heading) return [`${"#".repeat(Number(heading[1]))} ${inlineText(element).trim()}`];
  if (tag === "ul" || tag === "ol") return [listLines(element, tag === "ol")];
  if (tag === "pre") return ["```\n" + (element.textContent ?? "").replace(/\n$/, "") + "\n```"];
  if (tag === "blockquote") {
    // Each paragraph of the quote is a line of its own.
    const text = Array.from(element.childNodes, (child) => inlineText(child) + (isParagraph(child) ? "\n" : "")).join(
      "",
    );
    const lines = text.trim().split("\n");
    return [lines.map((line) => `> ${line}`.trimEnd()).join("\n")];
  }
  const elementChildren = Array.from(element.children);
  if (elementChildren.some((child) => BLOCK_ELEMENTS.has(tagOf(child)))) return elementChildren.flatMap(blockMarkdown);
  return [inlineText(element).trim()];
}

export function htmlToMarkdown(html: string): string {
  const body = new DOMParser().parseFromString(html, "text/html").body;
  const blocks: string[] = [];
  for (const node of Array.from(body.childNodes)) {
    if (node.nodeType === Node.TEXT_NODE) blocks.push((node.textContent ?? "").trim());
    else if (node.nodeType === Node.ELEMENT_NODE) blocks.push(...blockMarkdown(node as Element));
  }
  return blocks
    .filter((block) => block !== "")
    .map((block) => `${block}\n\n`)
    .join("")
    .replace(/\n{3,}/g, "\n\n")
    .trim();
}
