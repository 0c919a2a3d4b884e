import { describe, expect, it } from "vitest";
import { detectFormat, type ContentFormat } from "./formatDetection";

describe("format detection", () => {
  it.each<[string, string, ContentFormat]>([
    ["empty", "   ", "text"],
    ["a bold tag around one letter at the start", "<b>x</b> rest", "html"],
    ["a paragraph element", "<p>Budget agreed</p>", "html"],
    ["short tags not at the start", "see <b>x</b>", "html"],
    ["one short tag inside text", "a <i> b", "text"],
    ["every < followed by a blank", "a < b and c < d > e", "text"],
    ["a tag left open", "text <div class='x'", "text"],
    ["a heading line", "intro\n## Summary", "markdown"],
    ["an indented heading", "   # Title", "markdown"],
    ["seven hashes", "####### too deep", "text"],
    ["bold with asterisks", "we **agreed** today", "markdown"],
    ["bold with underscores", "we __agreed__ today", "markdown"],
    ["inline code", "run `make` now", "markdown"],
    ["code across lines", "```\nx\n```", "markdown"],
    ["a bullet", "- one", "markdown"],
    ["a plus bullet after text", "intro\n+ two", "markdown"],
    ["a numbered line", "1. first", "markdown"],
    ["a link", "see [docs](https://example.org)", "markdown"],
    ["plain sentences", "We agreed on the budget.\nAnn owns it.", "text"],
    ["a hyphen without blank", "-not a bullet", "text"],
  ])("%s", (_, text, format) => {
    expect(detectFormat(text)).toBe(format);
  });
});
