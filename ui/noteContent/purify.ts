// The second, independent pass over every HTML text of note content before it reaches the
// page: DOMPurify, allowed exactly what the content converters write.
import DOMPurify from "dompurify";

const CONFIG = {
  ALLOWED_TAGS: [
    "a",
    "b",
    "blockquote",
    "br",
    "code",
    "em",
    "h1",
    "h2",
    "h3",
    "h4",
    "h5",
    "h6",
    "hr",
    "i",
    "li",
    "ol",
    "p",
    "pre",
    "strong",
    "ul",
    "span",
    "div",
  ],
  ALLOWED_ATTR: ["href", "title", "target", "rel", "class"],
  // Only `href` holds an address; the other kept attributes are plain text.
  ADD_URI_SAFE_ATTR: ["title", "target", "rel", "class"],
  ALLOWED_URI_REGEXP: /^(?:https?:|mailto:|#|\/)/i,
  ALLOW_DATA_ATTR: false,
  ALLOW_ARIA_ATTR: false,
};

export function purifyHtml(html: string): string {
  return DOMPurify.sanitize(html, CONFIG);
}
