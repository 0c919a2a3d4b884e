// The first pass over HTML that arrives in note content: the text is parsed into an inert
// document and written out again node by node, keeping only a small set of elements and
// attributes. Everything else is dropped or replaced by its children.
import { CLASS_ELEMENTS, CONTENT_ELEMENTS, LINK_ATTRIBUTES } from "./contentSchema";
import { escapeAttribute, escapeHtml, isAllowedLinkTarget } from "./htmlText";

/** Dropped together with everything inside them. */
const DROPPED = new Set(["script", "style", "iframe"]);
const ALLOWED_ELEMENTS = new Set(CONTENT_ELEMENTS);
const VOID_ELEMENTS = new Set(["br", "hr"]);

function allowedAttributes(tag: string): readonly string[] {
  if (tag === "a") return LINK_ATTRIBUTES;
  return CLASS_ELEMENTS.includes(tag) ? ["class"] : [];
}

function attributesOf(element: Element, tag: string): string {
  const kept: [string, string][] = [];
  for (const name of allowedAttributes(tag)) {
    const value = element.getAttribute(name);
    if (value === null || name.startsWith("on")) continue;
    if (name === "href" && !isAllowedLinkTarget(value)) continue;
    kept.push([name, value]);
  }
  if (tag === "a") {
    if (!element.hasAttribute("rel")) kept.push(["rel", "noopener noreferrer"]);
    if (!element.hasAttribute("target")) kept.push(["target", "_blank"]);
  }
  return kept.map(([name, value]) => ` ${name}="${escapeAttribute(value)}"`).join("");
}

function rebuild(node: Node): string {
  if (node.nodeType === Node.TEXT_NODE) return escapeHtml(node.textContent ?? "");
  if (node.nodeType !== Node.ELEMENT_NODE) return "";
  const element = node as Element;
  const tag = element.localName.toLowerCase();
  if (DROPPED.has(tag)) return "";
  const children = Array.from(element.childNodes, rebuild).join("");
  if (!ALLOWED_ELEMENTS.has(tag) || element.namespaceURI !== "http://www.w3.org/1999/xhtml") return children;
  if (VOID_ELEMENTS.has(tag)) return `<${tag} />`;
  return `<${tag}${attributesOf(element, tag)}>${children}</${tag}>`;
}

/** Without an HTML parser: only script elements and "on…" attributes (with their values) go. */
function stripScripts(html: string): string {
  return html
    .replace(/<script\b[\s\S]*?<\/script\s*>/gi, "")
    .replace(/<script\b[^>]*>/gi, "")
    .replace(/\s+on[a-z0-9_-]*\s*=\s*(?:"[^"]*"|'[^']*'|[^\s>]*)/gi, "");
}

export function sanitizeHtml(html: string): string {
  if (typeof DOMParser === "undefined") return stripScripts(html);
  const parsed = new DOMParser().parseFromString(html, "text/html");
  return Array.from(parsed.body.childNodes, rebuild).join("");
}
