// Live events and agent answers folded into the enhanced note while a meeting runs.
import { describe, expect, it } from "vitest";
import { line, note } from "../notes/notes.fixture";
import type { AgentInsight, EnhancedNote } from "../notes/noteTypes";
import { createNotesStore } from "../notes/notesStore";
import type { MeetingIntelligenceEvent } from "../transcription/transcriptTypes";
import { createGenerationView } from "./generationStore";
import { startLiveInsights } from "./liveInsightFeed";
import { liveInsightNote } from "./liveInsights";

let eventCount = 0;
function event(type: string, description: string, payload: Partial<MeetingIntelligenceEvent["payload"]> = {}) {
  eventCount += 1;
  return { event_id: `evt_${eventCount}`, event_type: type, payload: { description, ...payload } };
}

const insight = (question: string, answer: string, suggestedResponse?: string): AgentInsight => ({
  id: `qa_${question}`,
  question,
  answer,
  createdAt: "2025-03-01T09:00:00.000Z",
  ...(suggestedResponse ? { suggestedResponse } : {}),
});

describe("the base of a note without an enhanced note", () => {
  it.each([
    ["its notes", { myNotes: "Agenda: pricing" }, "Meeting notes with live intelligence. Agenda: pricing"],
    [
      "its long notes cut at 140",
      { myNotes: "n".repeat(150) },
      `Meeting notes with live intelligence. ${"n".repeat(140)}…`,
    ],
    [
      "its final transcript",
      { transcript: [line("Hello"), line("draft", { isFinal: false }), line("all")] },
      "Meeting recap with live intelligence. Hello all",
    ],
    ["nothing", {}, "Live meeting intelligence captured from the session. Live meeting insights from Kestova."],
  ])("starts from %s", (_name, fields, summary) => {
    const built = liveInsightNote(note({ id: "1", ...fields, meetingIntelligenceEvents: [event("chit_chat", "x")] }));
    expect(built.summary).toBe(summary);
  });
});

describe("events and answers in the note", () => {
  it("files each event type where it belongs, newest first, each text once", () => {
    const events = [
      event("topic_change", "Pricing", { title: "Pricing" }),
      event("action_item", "Ana sends the deck", { title: "Action item", owner: "Ana", due_date: "Friday" }),
      event("follow_up", "Ana sends the deck", { title: "Action item" }),
      event("decision", "Go with plan B"),
      event("decision", "Go with plan B"),
      event("risk", "QA is late"),
      event("objection", "Too pricey"),
      event("open_question", "Who owns QA?"),
      event("requirement", "SSO support"),
      event("memory_candidate", "Prefers email"),
      event("external_fact", "Budget is 10k"),
      event("topic_update", "Pricing tiers"),
      event("sentiment", "Happy"),
      event("decision", "", { title: "" }),
    ];
    const built = liveInsightNote(note({ id: "1", myNotes: "notes", meetingIntelligenceEvents: events }));
    expect(built).toEqual({
      summary: "Live meeting intelligence — Pricing; Pricing tiers.",
      keyPoints: [
        "Topic update: Pricing tiers",
        "Fact: Budget is 10k",
        "Memory: Prefers email",
        "Requirement: SSO support",
        "Topic: Pricing",
      ],
      decisions: ["Go with plan B"],
      risks: ["Too pricey", "QA is late"],
      openQuestions: ["Who owns QA?"],
      actionItems: [
        {
          id: events[1].event_id,
          text: "Action item: Ana sends the deck",
          owner: "Ana",
          dueDate: "Friday",
          status: "open",
        },
      ],
      originalNotes: "notes",
    });
  });

  it("adds nothing twice when the same batch arrives again on the built note", () => {
    const events = [event("decision", "Ship it"), event("action_item", "Bo tests")];
    const once = liveInsightNote(note({ id: "1", meetingIntelligenceEvents: events }));
    const twice = liveInsightNote(
      note({ id: "1", enhancedNote: once, meetingIntelligenceEvents: [...events, ...events] }),
    );
    expect(twice).toEqual(once);
    expect(once.summary).toBe(
      "Live meeting intelligence captured from the session. Live meeting insights from Kestova.",
    );
  });

  it("puts answers and suggested replies first in key points and the first reply in the follow-up", () => {
    const existing: EnhancedNote = {
      summary: "Our intelligence digest",
      keyPoints: ["Earlier point"],
      decisions: [],
      risks: [],
      openQuestions: [],
      actionItems: [],
    };
    const built = liveInsightNote(
      note({
        id: "1",
        enhancedNote: existing,
        meetingIntelligenceEvents: [event("chit_chat", "x")],
        meetingAgentInsights: [insight("Price?", "a".repeat(200), "Say 10k"), insight("When?", "Soon")],
      }),
    );
    expect(built.keyPoints).toEqual([
      "Q: When? — A: Soon",
      "Suggested reply: Say 10k",
      `Q: Price? — A: ${"a".repeat(180)}…`,
      "Earlier point",
    ]);
    expect(built.summary).toBe("Our intelligence digest");
    expect(built.followUpDraft).toBe("Say 10k");
  });

  it("keeps at most 12 key points, 8 decisions, 10 action items, 8 risks and 8 open questions", () => {
    const many = (type: string, count: number) => Array.from({ length: count }, (_, i) => event(type, `${type} ${i}`));
    const built = liveInsightNote(
      note({
        id: "1",
        meetingIntelligenceEvents: [
          ...many("requirement", 15),
          ...many("decision", 10),
          ...many("action_item", 12),
          ...many("risk", 10),
          ...many("open_question", 10),
        ],
      }),
    );
    expect(
      [built.keyPoints, built.decisions, built.actionItems, built.risks, built.openQuestions].map((l) => l.length),
    ).toEqual([12, 8, 10, 8, 8]);
    expect(built.decisions[0]).toBe("decision 9");
  });
});

describe("the live feed", () => {
  it("rebuilds the note on new events only, with the changed sections highlighted", () => {
    const notes = createNotesStore();
    notes.getState().upsertNote(note({ id: "1", myNotes: "notes" }));
    const view = createGenerationView(60_000);
    const stop = startLiveInsights(notes, view);
    const first = event("decision", "Ship it");
    notes.getState().updateNote("1", { meetingIntelligenceEvents: [first] });
    const afterFirst = notes.getState().notes[0].enhancedNote;
    expect(afterFirst?.decisions).toEqual(["Ship it"]);
    expect(view.store.getState().highlight).toEqual({ noteId: "1", sections: ["summary", "decisions"] });

    notes.getState().updateNote("1", { myNotes: "more notes" });
    expect(notes.getState().notes[0].enhancedNote).toBe(afterFirst);

    notes.getState().updateNote("1", { meetingIntelligenceEvents: [first, event("decision", "Ship it")] });
    expect(notes.getState().notes[0].enhancedNote).toBe(afterFirst);
    stop();
  });
});
