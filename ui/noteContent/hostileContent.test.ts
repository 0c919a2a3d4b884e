// The hostile corpus through every rendering path, as markup: nothing that can run survives. The
// same corpus is rendered in real Chromium by the browser-mode suite (note-content-browser).
import { describe, expect, it } from "vitest";
import { blockHtml, inlineHtml } from "./contentHtml";
import { CONTENT_ATTRIBUTES, CONTENT_ELEMENTS } from "./contentSchema";
import { editorHtml } from "./editorConfig";
import corpus from "./hostileContent.fixture.json";
import { markdownToHtml } from "./markdownToHtml";
import { sanitizeHtml } from "./sanitizeHtml";

const ALLOWED_TAGS = new Set(CONTENT_ELEMENTS);
const ALLOWED_ATTRIBUTES = new Set(CONTENT_ATTRIBUTES);
const SAFE_HREF = /^(?:https?:|mailto:|#|\/)/i;

function problemsIn(html: string): string[] {
  const container = document.createElement("template");
  container.innerHTML = html;
  const problems: string[] = [];
  for (const element of container.content.querySelectorAll("*")) {
    if (!ALLOWED_TAGS.has(element.localName) || element.namespaceURI !== "http://www.w3.org/1999/xhtml")
      problems.push(element.localName);
    for (const attribute of element.attributes) {
      if (!ALLOWED_ATTRIBUTES.has(attribute.name)) problems.push(`${element.localName}[${attribute.name}]`);
      if (attribute.name === "href" && !SAFE_HREF.test(attribute.value.trim()))
        problems.push(`href=${attribute.value}`);
    }
  }
  return problems;
}

describe.each([
  ["block", blockHtml],
  ["inline", inlineHtml],
  ["editor", editorHtml],
  // The first layers on their own: each must hold without DOMPurify behind it.
  ["content sanitiser alone", sanitizeHtml],
  ["markdown alone", markdownToHtml],
])("hostile content as %s HTML", (_, render) => {
  it.each(corpus.map((entry, index) => [index, entry.class, entry.form, entry.text]))(
    "#%i %s (%s)",
    (_index, _class, _form, text) => {
      expect(problemsIn(render(text))).toEqual([]);
    },
  );
});
