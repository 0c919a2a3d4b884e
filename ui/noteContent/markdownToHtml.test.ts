import { describe, expect, it } from "vitest";
import { blockHtml, inlineHtml } from "./contentHtml";
import { inlineMarkdown } from "./inlineMarkdown";
import { markdownToHtml, plainTextToHtml } from "./markdownToHtml";

describe("inline Markdown", () => {
  it.each([
    ["code", "run `a*b*c` now", "run <code>a*b*c</code> now"],
    ["strong then emphasis", "**bold** and *it*", "<strong>bold</strong> and <em>it</em>"],
    ["underscores", "__bold__ and _it_", "<strong>bold</strong> and <em>it</em>"],
    ["emphasis does not reach into strong", "**a *b* c**", "<strong>a *b* c</strong>"],
    [
      "allowed link",
      "[docs](https://example.org/a?b=1&c=2)",
      '<a href="https://example.org/a?b=1&amp;c=2" target="_blank" rel="noopener noreferrer">docs</a>',
    ],
    [
      "link target with underscores",
      "[x](https://example.org/a_b_c)",
      '<a href="https://example.org/a_b_c" target="_blank" rel="noopener noreferrer">x</a>',
    ],
    ["javascript target is bare text", "[click](javascript:alert(1))", "click)"],
    ["data target is bare text", "[x](data:text/html,hi)", "x"],
    ["target with white space is no link", "[x](http://a b)", "[x](http://a b)"],
    ["forged placeholder characters are dropped", "a\uE0000\uE001b", "a0b"],
  ])("%s", (_, markdown, html) => {
    expect(inlineMarkdown(markdown.replace(/&/g, "&amp;"))).toBe(html);
  });
});

describe("Markdown to HTML", () => {
  it.each([
    ["headings of each level", "# One\n###### Six", "<h1>One</h1><h6>Six</h6>"],
    ["rules", "---\n*****", "<hr /><hr />"],
    ["code block escaped", "```js\n<b>\n  x\n```\nafter", "<pre><code>&lt;b&gt;\n  x</code></pre><p>after</p>"],
    ["unclosed code block runs to the end", "```\na", "<pre><code>a</code></pre>"],
    ["quote lines", "> one\n>two", "<blockquote><p>one</p><p>two</p></blockquote>"],
    ["bullets of three kinds", "- a\n* b\n+ **c**", "<ul><li>a</li><li>b</li><li><strong>c</strong></li></ul>"],
    ["numbered", "1. a\n2. b", "<ol><li>a</li><li>b</li></ol>"],
    ["paragraph lines joined with breaks", "one\ntwo\n\nthree", "<p>one<br />two</p><p>three</p>"],
    ["paragraph ends at a list", "intro\n- item", "<p>intro</p><ul><li>item</li></ul>"],
    ["CR LF", "a\r\nb", "<p>a<br />b</p>"],
    ["escaped markup", '<img src=x onerror="y">', "<p>&lt;img src=x onerror=&quot;y&quot;&gt;</p>"],
  ])("%s", (_, markdown, html) => {
    expect(markdownToHtml(markdown)).toBe(html);
  });

  it("plain text becomes one escaped paragraph", () => {
    expect(plainTextToHtml("a < b\nc")).toBe("<p>a &lt; b<br />c</p>");
  });
});

describe("content rendering", () => {
  it.each([
    ["owner entry inline", "**Owner**: Ann", "<strong>Owner</strong>: Ann"],
    ["two Markdown paragraphs", "**a**\n\nb", "<strong>a</strong><br>b"],
    ["HTML paragraph unwrapped", "<p>Hello <b>you</b></p>", "Hello <b>you</b>"],
    ["HTML div unwrapped, inner paragraphs removed", "<div><p>a</p><p>b</p></div>", "ab"],
    ["plain text", "a & b\nc", "a &amp; b<br>c"],
    ["empty", "  ", ""],
  ])("inline: %s", (_, text, html) => {
    expect(inlineHtml(text)).toBe(html);
  });

  it.each([
    ["Markdown", "## Summary\nDone", "<h2>Summary</h2><p>Done</p>"],
    ["HTML", '<p onclick="x()">Hi<script>alert(1)</script></p>', "<p>Hi</p>"],
    ["text", "Just words.", "<p>Just words.</p>"],
    [
      "javascript link in HTML",
      '<a href="javascript:alert(1)">x</a>',
      '<a rel="noopener noreferrer" target="_blank">x</a>',
    ],
    ["javascript link in Markdown", "[x](javascript:alert(1)) **b**", "<p>x) <strong>b</strong></p>"],
  ])("block: %s", (_, text, html) => {
    expect(blockHtml(text)).toBe(html);
  });
});
