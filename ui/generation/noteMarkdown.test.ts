import { describe, expect, it } from "vitest";
import type { EnhancedNote } from "../notes/noteTypes";
import { findBuiltinTemplate } from "../templates/catalogue";
import type { NoteTemplate } from "../templates/templateTypes";
import { noteMarkdown } from "./noteMarkdown";

const content: EnhancedNote = {
  summary: "We planned the launch.",
  keyPoints: ["Pricing", "Docs"],
  decisions: ["Ship Friday"],
  risks: ["QA late"],
  openQuestions: ["Who signs?"],
  actionItems: [
    { id: "a", text: "Write docs", owner: "Ana", dueDate: "Fri", status: "open" },
    { id: "b", text: "Book room", owner: " ", status: "open" },
  ],
};

describe("the Markdown of a note", () => {
  it("is the generated Markdown when there is one", () => {
    expect(
      noteMarkdown({ templateOutputMarkdown: "# Mine", enhancedNote: content }, findBuiltinTemplate("general")!),
    ).toBe("# Mine");
  });

  it("lays the content out under the template's titles, leaving out empty sections", () => {
    expect(noteMarkdown({ templateOutputMarkdown: " ", enhancedNote: content }, findBuiltinTemplate("general")!)).toBe(
      [
        "## Summary\nWe planned the launch.",
        "## Key Points\n- Pricing\n- Docs",
        "## Decisions\n- Ship Friday",
        "## Action Items\n- Write docs · Ana · Fri\n- Book room",
      ].join("\n\n"),
    );
    const risky = findBuiltinTemplate("account_management")!;
    expect(noteMarkdown({ enhancedNote: { ...content, followUpDraft: "Thanks" } }, risky)).toContain(
      "## Risks and Blockers\n- QA late\n- Who signs?",
    );
  });

  it("uses the default template's sections for a template without any, and skips untitled sections", () => {
    const empty: NoteTemplate = { id: "user_1", icon: "#", author: "user", sections: [] };
    expect(noteMarkdown({ enhancedNote: content }, empty)).toMatch(/^## Summary\n/);
    const untitled: NoteTemplate = { ...empty, sections: [{ id: "s", kind: "summary", title: "" }] };
    expect(noteMarkdown({ enhancedNote: content }, untitled)).toBe("");
  });

  it("is empty without content", () => {
    expect(noteMarkdown({}, findBuiltinTemplate("general")!)).toBe("");
  });
});
