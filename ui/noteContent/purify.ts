// The second, independent pass over every HTML text of note content before it reaches the
// page: DOMPurify, allowed exactly what the content converters write.
import DOMPurify from "dompurify";
import { CONTENT_ATTRIBUTES, CONTENT_ELEMENTS } from "./contentSchema";

const CONFIG = {
  ALLOWED_TAGS: [...CONTENT_ELEMENTS],
  ALLOWED_ATTR: [...CONTENT_ATTRIBUTES],
  // Only `href` holds an address; the other kept attributes are plain text.
  ADD_URI_SAFE_ATTR: ["title", "target", "rel", "class"],
  ALLOWED_URI_REGEXP: /^(?:https?:|mailto:|#|\/)/i,
  ALLOW_DATA_ATTR: false,
  ALLOW_ARIA_ATTR: false,
};

export function purifyHtml(html: string): string {
  return DOMPurify.sanitize(html, CONFIG);
}
