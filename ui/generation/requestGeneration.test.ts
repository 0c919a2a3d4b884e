// The output of a generation call turned into the note's content.
import { describe, expect, it } from "vitest";
import { note } from "../notes/notes.fixture";
import type { TemplateOutput } from "../service/meetingServiceTypes";
import { findBuiltinTemplate } from "../templates/catalogue";
import type { NoteTemplate } from "../templates/templateTypes";
import { newestUsableOutput, requestGeneration, type GenerationClient } from "./requestGeneration";

const general = findBuiltinTemplate("general") as NoteTemplate;

function clientAnswering(output: Partial<TemplateOutput>, calls: unknown[] = []): GenerationClient {
  return {
    generate: async (request) => {
      calls.push(request);
      return { output_id: "7", template_id: "general", status: "completed", ...output };
    },
    listOutputs: async () => ({ items: [] }),
  };
}

const meeting = note({ id: "42", myNotes: "  my own notes  " });

describe("an output becomes the note's content", () => {
  it("puts each section where its kind says, in order, skipping blank ones", async () => {
    const content = await requestGeneration(
      meeting,
      general,
      "en",
      clientAnswering({
        title: "Weekly",
        markdown: "  # Weekly\n\nbody  ",
        sections: [
          { section_id: "summary", kind: "summary", content: "First part." },
          { section_id: "extra", kind: "summary", content: "Second part." },
          { section_id: "key_points", kind: "keyPoints", content: "- one\n* two\n\n•   three\nfour" },
          { section_id: "decisions", kind: "decisions", content: "- ship it" },
          { section_id: "risks", kind: "risks", content: "  " },
          { section_id: "risks2", kind: "risks", content: "- QA is late" },
          { section_id: "action_items", kind: "actionItems", content: "- Ana writes docs\n- Bo books room" },
          { section_id: "follow_up", kind: "followUp", content: "Send recap." },
          { section_id: "open_questions", kind: "followUp", content: "Budget?" },
          { section_id: "custom", kind: "somethingElse", content: "Line a\nLine b" },
        ],
      }),
    );
    expect(content).toEqual({
      enhancedNote: {
        summary: "First part.\n\nSecond part.",
        keyPoints: ["one", "two", "three", "four", "Line a\nLine b"],
        decisions: ["ship it"],
        risks: ["QA is late"],
        openQuestions: [],
        actionItems: [
          { id: "tpl_action_items_0", text: "Ana writes docs", status: "open" },
          { id: "tpl_action_items_1", text: "Bo books room", status: "open" },
        ],
        followUpDraft: "Send recap.\n\nBudget?",
        originalNotes: "my own notes",
      },
      templateOutputId: "7",
      templateOutputMarkdown: "# Weekly\n\nbody",
      lastEnhancedTemplateId: "general",
    });
  });

  it.each([
    ["the title", { title: " Standup ", markdown: "# Other" }, "Standup"],
    [
      "the Markdown's first paragraph without its marks",
      { title: "", markdown: "\n## Plan for Q3\n\nMore" },
      "Plan for Q3",
    ],
    ["nothing when there is neither", { title: "", markdown: "" }, ""],
  ])("an output whose sections are all blank takes %s as summary", async (_name, fields, summary) => {
    const sections = [{ section_id: "summary", kind: "summary", content: " \n " }];
    const content = await requestGeneration(meeting, general, "en", clientAnswering({ ...fields, sections }));
    expect(content.enhancedNote.summary).toBe(summary);
  });

  it("keeps the note's Markdown when the output has none", async () => {
    const content = await requestGeneration(
      { ...meeting, templateOutputMarkdown: "# Earlier" },
      general,
      "en",
      clientAnswering({ markdown: " " }),
    );
    expect(content.templateOutputMarkdown).toBe("# Earlier");
  });

  it("sends the template, its source, the trimmed notes (null when blank) and the language", async () => {
    const calls: unknown[] = [];
    const mine: NoteTemplate = { ...general, id: "user_1_abcde", author: "user" };
    await requestGeneration(meeting, mine, "zh", clientAnswering({}, calls));
    await requestGeneration({ ...meeting, myNotes: " \n" }, general, "en", clientAnswering({}, calls));
    expect(calls).toEqual([
      { meetingId: "42", templateId: "user_1_abcde", templateSource: "user", note: "my own notes", language: "zh" },
      { meetingId: "42", templateId: "general", templateSource: "builtin", note: null, language: "en" },
    ]);
  });

  it.each([
    [
      "a note without a meeting",
      note({ id: "note_1_abcde" }),
      general,
      {},
      "Meeting id is missing. Finish capture before generating.",
    ],
    [
      "a template of another author",
      meeting,
      { ...general, author: "market" as never },
      {},
      "Unsupported template author for cloud generation.",
    ],
    [
      "a failed output with its message",
      meeting,
      general,
      { status: "failed", error_message: "No transcript." },
      "No transcript.",
    ],
    [
      "a failed output without one",
      meeting,
      general,
      { status: "failed", error_message: null },
      "Template generation failed.",
    ],
  ])("fails for %s", async (_name, target, template, output, message) => {
    await expect(requestGeneration(target, template, "en", clientAnswering(output))).rejects.toThrow(message);
  });
});

describe("the output a list offers", () => {
  const output = (id: string, status: string): TemplateOutput => ({ output_id: id, template_id: "general", status });
  it.each([
    ["the last completed one", [output("1", "completed"), output("2", "completed"), output("3", "failed")], "2"],
    ["the last when none completed", [output("1", "failed"), output("2", "processing")], "2"],
    ["none from an empty list", [], undefined],
  ])("is %s", (_name, items, id) => {
    expect(newestUsableOutput(items)?.output_id).toBe(id);
  });
});
