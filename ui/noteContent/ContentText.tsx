// Service text shown as HTML: the only way note content reaches the page's markup. The text goes
// through the content converters and DOMPurify; a click on a link never navigates the page but
// hands web and mail addresses to the shell's opener, which keeps its own allow-list.
import type { MouseEvent } from "react";
import { openExternalUrl } from "../platform/bridge";
import { blockHtml, inlineHtml } from "./contentHtml";

const OPENABLE = /^(?:https?:|mailto:)/i;

function openLinkThroughShell(event: MouseEvent<HTMLElement>) {
  const link = (event.target as Element).closest?.("a");
  if (!link || !event.currentTarget.contains(link)) return;
  event.preventDefault();
  const href = link.getAttribute("href")?.trim();
  if (href && OPENABLE.test(href)) void openExternalUrl(href).catch(() => {});
}

export function ContentText({
  text,
  inline = false,
  className,
}: {
  text: string;
  inline?: boolean;
  className?: string;
}) {
  const html = inline ? inlineHtml(text) : blockHtml(text);
  const Tag = inline ? "span" : "div";
  return (
    <Tag
      className={className}
      onClick={openLinkThroughShell}
      onAuxClick={openLinkThroughShell}
      dangerouslySetInnerHTML={{ __html: html }}
    />
  );
}
