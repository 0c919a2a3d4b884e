import { describe, expect, it } from "vitest";
import { line, note } from "../notes/notes.fixture";
import type { Note } from "../notes/noteTypes";
import { canGenerate, generationState, type GenerationState } from "./generationState";

const content = { summary: "Plan", keyPoints: [], decisions: [], risks: [], openQuestions: [], actionItems: [] };
const source = { myNotes: "", transcriptText: "We ship Friday." };
const generated: Partial<Note> = {
  enhancedNote: content,
  enhancementSource: source,
  appliedTemplateId: "general",
  lastEnhancedTemplateId: "general",
  transcript: [line("We ship Friday.")],
};

describe("the enhanced-note button's state", () => {
  const cases: [string, Partial<Note>, GenerationState][] = [
    ["nothing generated", {}, "generate"],
    ["only blank Markdown", { templateOutputMarkdown: "  \n" }, "generate"],
    [
      "Markdown alone counts as content",
      { ...generated, enhancedNote: undefined, templateOutputMarkdown: "# Plan" },
      "view",
    ],
    ["generating", { ...generated, enhanceStatus: "generating" }, "generating"],
    ["status processing", { ...generated, status: "processing" }, "generating"],
    ["generating wins over failed content", { enhanceStatus: "generating", status: "processing" }, "generating"],
    ["failed", { ...generated, enhanceStatus: "failed" }, "failed"],
    ["failed before any content", { enhanceStatus: "failed" }, "failed"],
    ["another template applied", { ...generated, appliedTemplateId: "stand_up" }, "update_with_template"],
    ["notes typed since", { ...generated, myNotes: "  budget  " }, "update"],
    [
      "transcript grew since",
      { ...generated, transcript: [line("We ship Friday."), line("And QA Monday.")] },
      "update",
    ],
    [
      "a partial line does not count",
      { ...generated, transcript: [line("We ship Friday."), line("And", { isFinal: false })] },
      "view",
    ],
    [
      "white space around the notes does not count",
      { ...generated, myNotes: " \n", enhancementSource: source },
      "view",
    ],
    ["up to date", generated, "view"],
  ];
  it.each(cases)("%s", (_name, fields, expected) => {
    expect(generationState(note({ id: "1", ...fields }))).toBe(expected);
  });
});

describe("whether a note can be generated", () => {
  const jwt = "a.b.c";
  const cases: [string, Partial<Note>, { serviceBase: string; token: string }, boolean][] = [
    ["a service meeting", { id: "42" }, { serviceBase: "http://svc", token: jwt }, true],
    [
      "a local note bound to a meeting",
      { id: "note_1_abcde", tandrelMeetingId: "42" },
      { serviceBase: "http://svc", token: jwt },
      true,
    ],
    ["a typed-only note", { id: "note_1_abcde" }, { serviceBase: "http://svc", token: jwt }, false],
    ["no service", { id: "42" }, { serviceBase: "", token: jwt }, false],
    ["a token that is not a JWT", { id: "42" }, { serviceBase: "http://svc", token: "opaque" }, false],
  ];
  it.each(cases)("%s", (_name, fields, env, expected) => {
    expect(canGenerate(note({ id: "x", ...fields }), env)).toBe(expected);
  });
});
