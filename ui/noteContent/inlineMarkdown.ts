// Inline Markdown of one escaped line: code, strong, emphasis and links. Each replacement is
// parked behind a placeholder so that a later rule cannot reach into an earlier one's output.
import { escapeAttribute, isAllowedLinkTarget } from "./htmlText";

// Private-use characters mark the parked pieces; they are removed from the input first.
const OPEN = "\uE000";
const CLOSE = "\uE001";
const PLACEHOLDER = /\uE000(\d+)\uE001/g;
const HAS_PLACEHOLDER = /\uE000\d+\uE001/;

interface Parked {
  html: string;
  /** The Markdown the piece was made from, for a link target that happened to contain one. */
  source: string;
}

function decodeEscapes(text: string): string {
  return text.replace(/&(amp|lt|gt|quot);/g, (_, name: string) => ({ amp: "&", lt: "<", gt: ">", quot: '"' })[name]!);
}

export function inlineMarkdown(escapedLine: string): string {
  const parked: Parked[] = [];
  const park = (html: string, source: string) => {
    parked.push({ html, source });
    return `${OPEN}${parked.length - 1}${CLOSE}`;
  };
  const restore = (text: string, as: keyof Parked): string => {
    let result = text;
    while (HAS_PLACEHOLDER.test(result))
      result = result.replace(PLACEHOLDER, (_, index: string) => parked[Number(index)][as]);
    return result;
  };
  const wrap = (tag: string) => (match: string, inner: string) => park(`<${tag}>${inner}</${tag}>`, match);

  let line = escapedLine.replace(/[\uE000\uE001]/g, "");
  line = line.replace(/`([^`]+)`/g, wrap("code"));
  line = line.replace(/\*\*(.+?)\*\*/g, wrap("strong"));
  line = line.replace(/__(.+?)__/g, wrap("strong"));
  line = line.replace(/\*([^*]+)\*/g, wrap("em"));
  line = line.replace(/_([^_]+)_/g, wrap("em"));
  line = line.replace(/\[([^\]]+)\]\((\S+?)\)/g, (match, text: string, parkedTarget: string) => {
    const target = decodeEscapes(restore(parkedTarget, "source"));
    if (!isAllowedLinkTarget(target)) return park(text, match);
    return park(`<a href="${escapeAttribute(target)}" target="_blank" rel="noopener noreferrer">${text}</a>`, match);
  });
  return restore(line, "html");
}
