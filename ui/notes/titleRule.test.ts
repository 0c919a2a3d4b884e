import { describe, expect, it } from "vitest";
import { cleanedSummary, displayTitle, isPlaceholderTitle } from "./titleRule";

describe("the title rule", () => {
  it.each([
    ["", true],
    ["   ", true],
    ["Meeting summary", true],
    ["MEETING", true],
    [" n/a ", true],
    ["Untitled", true],
    ["unknown", true],
    ["无法生成会议摘要", true],
    ["本次会议没有有效会议内容", true],
    ["Unable to generate a summary for this meeting", true],
    ["Could not generate SUMMARY", true],
    ["No valid meeting content.", true],
    ["no meeting content", true],
    ["Budget review", false],
    ["Meeting with Ada", false],
    ["Cannot generate invoices", false],
    ["无法生成发票", false],
    ["Summary of the pricing review", false],
    ["摘要：预算", false],
  ])("%j is a placeholder: %s", (title, expected) => {
    expect(isPlaceholderTitle(title)).toBe(expected);
  });

  const long = "A".repeat(49);
  it.each([
    ["a real service title, trimmed", " Budget review ", "summary text", "Budget review"],
    ["placeholder title: the summary's first line", "Meeting summary", "Plan Q3\nSecond line", "Plan Q3"],
    ["the first line without its trailing blanks", "", "Plan Q3  \r\nSecond line", "Plan Q3"],
    ["a summary line of 48 characters stays whole", "", "B".repeat(48), "B".repeat(48)],
    ["a longer summary line is cut to 48 characters", "", long, `${"A".repeat(48)}…`],
    ["a summary line that is itself a placeholder", "untitled", "Meeting summary\nmore", "Meeting"],
    ["a no-content summary", "", "无法生成摘要", "Meeting"],
    ["no title and no summary", undefined, undefined, "Meeting"],
  ])("display title: %s", (_case, title, summary, expected) => {
    expect(displayTitle(title, summary)).toBe(expected);
  });

  it.each([
    ["  We agreed on the budget.  ", "We agreed on the budget."],
    ["Unable to generate summary: transcript empty", ""],
    ["会议无有效会议内容", ""],
    [undefined, ""],
  ])("cleaned summary of %j is %j", (summary, expected) => {
    expect(cleanedSummary(summary)).toBe(expected);
  });
});
