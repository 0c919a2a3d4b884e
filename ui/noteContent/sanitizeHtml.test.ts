import { describe, expect, it } from "vitest";
import { sanitizeHtml } from "./sanitizeHtml";

describe("content sanitiser", () => {
  it.each([
    ["event handlers go", '<p onclick="x()" class="c">a</p>', '<p class="c">a</p>'],
    [
      "script, style and iframe go with their content",
      "<script>x()</script><style>p{}</style><iframe>f</iframe>b",
      "b",
    ],
    ["unknown elements give way to their children", "<section><img src=x onerror=y()><u>t</u></section>", "t"],
    [
      "links keep allowed attributes and get rel and target",
      '<a href=" https://x.org/?a=1&amp;b=\'2\'" title="T" onmouseover="y()" style="s">x</a>',
      '<a href=" https://x.org/?a=1&amp;b=&#39;2&#39;" title="T" rel="noopener noreferrer" target="_blank">x</a>',
    ],
    [
      "entity-obfuscated javascript is refused",
      '<a href="&#106;avascript:alert(1)" rel="r" target="t">x</a>',
      '<a target="t" rel="r">x</a>',
    ],
    [
      "tab inside the scheme is refused",
      '<a href="java\tscript:alert(1)">x</a>',
      '<a rel="noopener noreferrer" target="_blank">x</a>',
    ],
    ["text is escaped", '<p>&lt;b&gt; &amp; "q"</p>', "<p>&lt;b&gt; &amp; &quot;q&quot;</p>"],
    ["class only where allowed", '<h1 class="x">a</h1><span class="y">b</span>', '<h1>a</h1><span class="y">b</span>'],
    ["void elements self-closing", "a<br>b<hr>", "a<br />b<hr />"],
    ["SVG links are not links", '<svg><a href="https://x.org">s</a></svg>', "s"],
    ["template content goes", "<template><p>t</p></template>ok", "ok"],
    ["comments go", "a<!-- <p>c</p> -->b", "ab"],
  ])("%s", (_, html, clean) => {
    expect(sanitizeHtml(html)).toBe(clean);
  });
});
