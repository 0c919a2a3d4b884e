import { describe, expect, it } from "vitest";
import type { MeetingDetail, MeetingSummary, TemplateOutput } from "../service/meetingServiceTypes";
import { listItemToNote, meetingDetailToNote } from "./meetingToNote";

const item: MeetingSummary = {
  id: "42",
  meeting_id: "42",
  title: "Weekly sync",
  status: "completed",
  started_at: "2025-03-01T09:00:00.000Z",
  ended_at: "2025-03-01T10:00:00.000Z",
  short_summary: "",
  summary_status: "pending",
};

function output(fields: Partial<TemplateOutput>): TemplateOutput {
  return {
    output_id: "1",
    template_id: "general",
    status: "completed",
    title: "Notes",
    markdown: "## Summary\nShip it.",
    sections: [],
    ...fields,
  };
}

describe("a listed meeting as a note", () => {
  it("takes its id, times and title and binds to itself", () => {
    expect(listItemToNote(item)).toEqual({
      id: "42",
      title: "Weekly sync",
      createdAt: "2025-03-01T09:00:00.000Z",
      updatedAt: "2025-03-01T10:00:00.000Z",
      meetingDate: "2025-03-01T09:00:00.000Z",
      status: "draft",
      myNotes: "",
      transcript: [],
      appliedTemplateId: "general",
      tandrelMeetingId: "42",
    });
  });

  it.each<[string, Partial<MeetingSummary>, string]>([
    ["a running meeting is paused", { status: "active", summary_status: "completed" }, "paused"],
    ["a stopping meeting is paused", { status: "stopping" }, "paused"],
    ["a completed summary is enhanced", { summary_status: "completed" }, "enhanced"],
    ["a short summary is enhanced", { short_summary: "We shipped." }, "enhanced"],
    ["a no-content summary is no summary", { short_summary: "Unable to generate summary" }, "draft"],
  ])("%s", (_case, fields, status) => {
    expect(listItemToNote({ ...item, ...fields }).status).toBe(status);
  });

  it("shows the cleaned short summary as notes and content, and a placeholder title as the summary's first line", () => {
    const converted = listItemToNote({
      ...item,
      title: "Meeting summary",
      short_summary: " We shipped.\nMore. ",
      ended_at: null,
    });
    expect(converted).toMatchObject({
      title: "We shipped.",
      myNotes: "We shipped.\nMore.",
      updatedAt: "2025-03-01T09:00:00.000Z",
      enhancedNote: {
        summary: "We shipped.\nMore.",
        keyPoints: [],
        decisions: [],
        risks: [],
        openQuestions: [],
        actionItems: [],
      },
    });
  });
});

describe("a meeting's detail as a note", () => {
  const detail: MeetingDetail = {
    ...item,
    user_note: "  my points  ",
    transcript: [
      {
        id: "s1",
        segment_index: 0,
        track: "mic",
        speaker: "You",
        text: "Hello",
        start_ms: 1500,
        end_ms: 2500,
        created_at: "2025-03-01T09:00:01.000Z",
      },
      { id: "s2", segment_index: 3, track: "system", text: "Hi" },
    ],
  };

  it("turns transcript items into final lines", () => {
    expect(meetingDetailToNote(detail).transcript).toEqual([
      {
        id: "s1",
        startTime: 1.5,
        endTime: 2.5,
        recordedAt: "2025-03-01T09:00:01.000Z",
        source: "microphone",
        speaker: "You",
        text: "Hello",
        isFinal: true,
      },
      { id: "s2", startTime: 3, recordedAt: "", source: "system", text: "Hi", isFinal: true },
    ]);
    expect(meetingDetailToNote(detail).myNotes).toBe("my points");
  });

  it("shows the last completed output and keeps every output that did not fail", () => {
    const converted = meetingDetailToNote({
      ...detail,
      template_outputs: [
        output({ output_id: "1", template_id: "stand_up", language: "en", markdown: "## Updates\n- one" }),
        output({
          output_id: "2",
          template_id: "general",
          language: "ZH",
          markdown: " ## Summary ",
          sections: [
            { section_id: "summary", kind: "summary", content: "Ship it." },
            { section_id: "key_points", kind: "keyPoints", content: "- one\n\n* two" },
            { section_id: "action_items", kind: "actionItems", content: "• write notes\n- test" },
            { section_id: "open_questions", kind: "followUp", content: "Who owns QA?" },
            { section_id: "extra", kind: "other", content: "Kept as one point" },
          ],
        }),
        output({ output_id: "3", template_id: "hiring", status: "failed", markdown: "" }),
      ],
    });
    expect(converted).toMatchObject({
      status: "enhanced",
      appliedTemplateId: "general",
      templateOutputId: "2",
      templateOutputMarkdown: "## Summary",
      lastEnhancedTemplateId: "general",
      enhancedOutputLanguage: "zh",
      enhancedNote: {
        summary: "Ship it.",
        keyPoints: ["one", "two", "Kept as one point"],
        actionItems: [
          { id: "tpl_action_items_0", text: "write notes", status: "open" },
          { id: "tpl_action_items_1", text: "test", status: "open" },
        ],
        followUpDraft: "Who owns QA?",
        originalNotes: "my points",
      },
    });
    expect(Object.keys(converted.templateOutputs ?? {})).toEqual(["stand_up", "general"]);
    expect(converted.templateOutputs?.stand_up).toMatchObject({
      outputId: "1",
      markdown: "## Updates\n- one",
      language: "en",
    });
  });

  it("takes an output without sections' summary from its title", () => {
    const converted = meetingDetailToNote({
      ...detail,
      template_outputs: [output({ title: "", markdown: "# Launch plan\n\nDetails" })],
    });
    expect(converted.enhancedNote?.summary).toBe("Launch plan");
  });

  it("builds content from the meeting's own summary when there is no output", () => {
    const converted = meetingDetailToNote({
      ...detail,
      summary: {
        status: "completed",
        detailed_summary: "Unable to generate summary",
        short_summary: "Short one",
        topics: ["Budget", { title: "Hiring" }],
        decisions: [{ text: "Ship Friday" }],
        action_items: [
          { title: "Write notes", owner: "Ada", due_date: "2025-03-05", status: "done" },
          { description: "Test" },
          {},
        ],
        follow_up_email: { subject: "Recap" },
      },
    });
    expect(converted.enhancedNote).toEqual({
      summary: "Short one",
      keyPoints: ["Budget", "Hiring"],
      decisions: ["Ship Friday"],
      risks: [],
      openQuestions: [],
      actionItems: [
        { id: "cloud-action-42-0", text: "Write notes", owner: "Ada", dueDate: "2025-03-05", status: "done" },
        { id: "cloud-action-42-1", text: "Test", status: "open" },
      ],
      followUpDraft: '{\n  "subject": "Recap"\n}',
    });
    expect(converted.status).toBe("enhanced");
  });

  it.each<[string, Partial<MeetingDetail>, string, boolean]>([
    [
      "an empty summary gives no content",
      { status: "stopping", summary: { status: "pending", topics: [] } },
      "paused",
      false,
    ],
    ["a completed meeting without summary is enhanced", { status: "completed", summary: null }, "enhanced", false],
    ["a meeting still open without summary is a draft", { status: "created", summary: null }, "draft", false],
  ])("%s", (_case, fields, status, hasContent) => {
    const converted = meetingDetailToNote({ ...detail, ...fields });
    expect(converted.status).toBe(status);
    expect(converted.enhancedNote !== undefined).toBe(hasContent);
  });
});
