import { Editor } from "@tiptap/core";
import { afterEach, describe, expect, it } from "vitest";
import { editorExtensions, editorHtml } from "./editorConfig";
import { htmlToMarkdown } from "./htmlToMarkdown";
import { markdownToHtml } from "./markdownToHtml";

describe("HTML to Markdown", () => {
  it.each([
    ["headings", "<h1>A</h1><h3>B <b>c</b></h3>", "# A\n\n### B **c**"],
    [
      "lists counting items with text",
      "<ol><li>a</li><li> </li><li>b</li></ol><ul><li><p>x</p></li></ul>",
      "1. a\n2. b\n\n- x",
    ],
    ["rule and breaks", "<p>a<br>b</p><hr><br>", "a\nb\n\n---"],
    ["code block", "<pre><code>x\n  y\n</code></pre>", "```\nx\n  y\n```"],
    ["quote lines", "<blockquote><p>one </p><p>two</p></blockquote>", "> one\n> two"],
    [
      "inline marks",
      "<p><strong>b</strong> <em>i</em> <i>j</i> <code>c</code> <strong></strong>end</p>",
      "**b** *i* *j* `c` end",
    ],
    [
      "safe and unsafe links",
      '<p><a href="https://x.org">x</a> <a href="javascript:y()">y</a></p>',
      "[x](https://x.org) y",
    ],
    ["no-break spaces", "<p>a\u00a0b</p>", "a b"],
    ["top-level text", "  loose text  <p>p</p>", "loose text\n\np"],
    ["nested blocks, text between them dropped", "<div>lost<p>a</p><ul><li>b</li></ul></div>", "a\n\n- b"],
    ["span and unknown elements", "<span> s </span><section>t</section>", "s\n\nt"],
  ])("%s", (_, html, markdown) => {
    expect(htmlToMarkdown(html)).toBe(markdown);
  });
});

describe("Markdown through the editor and back", () => {
  let editor: Editor | null = null;
  afterEach(() => editor?.destroy());

  const throughEditor = (markdown: string) => {
    editor = new Editor({ extensions: editorExtensions(), content: editorHtml(markdown) });
    return htmlToMarkdown(editor.getHTML());
  };

  it.each([
    ["bullets of any kind come back as hyphens", "* a\n+ b\n- c", "- a\n- b\n- c"],
    ["numbering counts from one", "3. a\n7. b", "1. a\n2. b"],
    ["headings separated by blank lines", "# One\n## Two\ntext", "# One\n\n## Two\n\ntext"],
    ["inline list entries keep their marks", "- **Owner**: Ann\n- *soon* `x`", "- **Owner**: Ann\n- *soon* `x`"],
    [
      "a generated note",
      "## Summary\nWe agreed.\n\n## Action items\n- Ann: budget\n- Bo: plan\n\n## Steps\n1. one\n2. two",
      "## Summary\n\nWe agreed.\n\n## Action items\n\n- Ann: budget\n- Bo: plan\n\n## Steps\n\n1. one\n2. two",
    ],
    ["deep headings become paragraphs in the editor", "#### Deep", "Deep"],
    ["empty text is an empty paragraph", "", ""],
  ])("%s", (_, markdown, back) => {
    expect(throughEditor(markdown)).toBe(back);
  });

  it("unchanged Markdown in the canonical form survives the editor unchanged", () => {
    const canonical = "# Title\n\n- a\n- **b**\n\n1. x\n2. y\n\nParagraph *with* marks";
    expect(throughEditor(canonical)).toBe(canonical);
    expect(htmlToMarkdown(markdownToHtml(canonical))).toBe(canonical);
  });
});
