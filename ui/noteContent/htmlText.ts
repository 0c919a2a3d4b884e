// Escaping of text for HTML, and the link targets that note content may carry.

const TEXT_ESCAPES: Record<string, string> = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" };

export function escapeHtml(text: string): string {
  return text.replace(/[&<>"]/g, (character) => TEXT_ESCAPES[character]);
}

/** Escapes a text for a double-quoted attribute value (the apostrophe too). */
export function escapeAttribute(text: string): string {
  return escapeHtml(text).replace(/'/g, "&#39;");
}

const ALLOWED_TARGET = /^(?:https?:|mailto:|#|\/)/i;

/** Web, mail and in-page or site-relative addresses; every other scheme is refused. */
export function isAllowedLinkTarget(target: string): boolean {
  return ALLOWED_TARGET.test(target.trim());
}
