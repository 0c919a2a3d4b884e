// @vitest-environment node
// Without an HTML parser the sanitiser can only strip scripts and event-handler attributes.
import { expect, it } from "vitest";
import { sanitizeHtml } from "./sanitizeHtml";

it.each([
  ["script elements", "a<script>x()</script>b<SCRIPT src=y>", "ab"],
  [
    "handler attributes with any quoting",
    `<p onclick="x()" onload='y' onerror=z class="c">t</p>`,
    '<p class="c">t</p>',
  ],
])("without a parser: %s", (_, html, clean) => {
  expect(sanitizeHtml(html)).toBe(clean);
});
