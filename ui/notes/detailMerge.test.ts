import { describe, expect, it } from "vitest";
import { mergeDetailWithLocal } from "./detailMerge";
import { line, note } from "./notes.fixture";
import type { EnhancedNote, Note } from "./noteTypes";

const serviceContent: EnhancedNote = {
  summary: "Service",
  keyPoints: [],
  decisions: [],
  risks: [],
  openQuestions: [],
  actionItems: [],
};
const localContent: EnhancedNote = { ...serviceContent, summary: "Edited here" };

const fromService = note({
  id: "42",
  title: "Meeting",
  updatedAt: "2025-03-01T10:00:00.000Z",
  status: "enhanced",
  templateOutputMarkdown: "## Service",
  enhancedNote: serviceContent,
  templateOutputs: { general: { markdown: "## Service" }, stand_up: { markdown: "## Stand-up" } },
});

describe("a refreshed meeting laid over its local note", () => {
  it.each<[string, Partial<Note>, Partial<Note>]>([
    ["a real local title beats the service's stand-in", { title: "Budget review" }, { title: "Budget review" }],
    ["a local placeholder does not", { title: "untitled" }, { title: "Meeting" }],
    [
      "newer local Markdown wins with its content",
      {
        updatedAt: "2025-03-01T11:00:00.000Z",
        templateOutputMarkdown: "## Edited",
        enhancedNote: localContent,
        templateOutputs: { general: { markdown: "## Edited" } },
      },
      {
        templateOutputMarkdown: "## Edited",
        enhancedNote: localContent,
        templateOutputs: { general: { markdown: "## Edited" }, stand_up: { markdown: "## Stand-up" } },
      },
    ],
    [
      "older local Markdown gives way",
      { updatedAt: "2025-03-01T09:00:00.000Z", templateOutputMarkdown: "## Edited", enhancedNote: localContent },
      { templateOutputMarkdown: "## Service", enhancedNote: serviceContent },
    ],
    [
      "blank local Markdown gives way",
      { updatedAt: "2025-03-02T00:00:00.000Z", templateOutputMarkdown: "  ", enhancedNote: localContent },
      { enhancedNote: serviceContent },
    ],
    [
      "what only this device knows stays",
      {
        status: "sent",
        destination: { type: "my_copilot", sentAt: "2025-03-01T12:00:00.000Z" },
        captureSessions: [],
        participants: [{ name: "Ada" }],
      },
      {
        status: "sent",
        destination: { type: "my_copilot", sentAt: "2025-03-01T12:00:00.000Z" },
        captureSessions: [],
        participants: [{ name: "Ada" }],
      },
    ],
  ])("%s", (_case, local, expected) => {
    expect(mergeDetailWithLocal(fromService, "Meeting summary", note({ id: "42", ...local }))).toMatchObject(expected);
  });

  it("keeps a real title the service gave the meeting", () => {
    const named = { ...fromService, title: "Q3 planning" };
    expect(mergeDetailWithLocal(named, "Q3 planning", note({ id: "42", title: "Budget review" })).title).toBe(
      "Q3 planning",
    );
  });

  it.each([
    ["stays up to date with the service's transcript when nothing changed since", "", true],
    ["still needs an update when the notes changed since", "typed after generating", false],
  ])("a note generated here %s", (_case, typedSince, upToDate) => {
    const heard = [line("We cut the travel budget.")];
    const local = note({
      id: "42",
      transcript: heard,
      myNotes: typedSince,
      enhancedNote: localContent,
      enhancementSource: { myNotes: "", transcriptText: "We cut the travel budget." },
    });
    const service = {
      ...fromService,
      transcript: [line("We cut the travel budget."), line("Ana updates the sheet.")],
      myNotes: typedSince,
    };
    const merged = mergeDetailWithLocal(service, "Meeting summary", local);
    expect(merged.enhancementSource).toEqual(
      upToDate ? { myNotes: "", transcriptText: "We cut the travel budget. Ana updates the sheet." } : undefined,
    );
  });

  it("is the service's version when there is no local note", () => {
    expect(mergeDetailWithLocal(fromService, "Meeting summary", undefined)).toBe(fromService);
  });
});
