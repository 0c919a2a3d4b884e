import { describe, expect, it } from "vitest";
import { cloudMeetingFromListItem, type CloudMeeting } from "./meetingToNote";
import { line, note } from "./notes.fixture";
import type { EnhancedNote, Note } from "./noteTypes";
import { reconcileWithCloudMeetings, retainNotesForOwner } from "./reconcile";

const U = "7";
const content: EnhancedNote = {
  summary: "Local",
  keyPoints: ["a"],
  decisions: [],
  risks: [],
  openQuestions: [],
  actionItems: [],
};

function cloud(id: string, fields: { title?: string; short_summary?: string } = {}): CloudMeeting {
  return cloudMeetingFromListItem({
    id,
    title: "Weekly sync",
    started_at: "2025-03-01T09:00:00.000Z",
    ended_at: "2025-03-01T10:00:00.000Z",
    ...fields,
  });
}

const ids = (notes: Note[]) => notes.map((n) => n.id);

describe("reconciling local notes with the service's meetings", () => {
  it("shows a draft bound to a listed meeting once, as that meeting, with the draft's notes and transcript", () => {
    const transcript = [line("We ship on Friday."), line("Release notes by Thursday.")];
    const draft = note({
      id: "note_1_aaaaa",
      ownerUserId: U,
      tandrelMeetingId: "42",
      myNotes: "my points",
      transcript,
    });
    const result = reconcileWithCloudMeetings(
      { notes: [draft], activeNoteId: draft.id },
      [cloud("42", { short_summary: "Summary" })],
      U,
      null,
    );
    expect(ids(result.notes)).toEqual(["42"]);
    expect(result.notes[0]).toMatchObject({ myNotes: "my points", transcript, ownerUserId: U, tandrelMeetingId: "42" });
    expect(result.activeNoteId).toBe("42");
  });

  it("merges the fullest of several drafts bound to the same meeting", () => {
    const thin = note({ id: "note_1_aaaaa", tandrelMeetingId: "42", myNotes: "a long typed paragraph of notes" });
    const full = note({ id: "note_2_bbbbb", tandrelMeetingId: "42", transcript: [line("We ship on Friday.")] });
    const result = reconcileWithCloudMeetings({ notes: [thin, full], activeNoteId: null }, [cloud("42")], U, null);
    expect(result.notes).toHaveLength(1);
    expect(result.notes[0].transcript).toHaveLength(1);
    expect(result.notes[0].myNotes).toBe("");
  });

  it("lets the note being recorded stand for its meeting", () => {
    const recording = note({ id: "note_1_aaaaa", tandrelMeetingId: "42", status: "capturing", ownerUserId: U });
    const result = reconcileWithCloudMeetings(
      { notes: [recording], activeNoteId: recording.id },
      [cloud("42"), cloud("43")],
      U,
      recording.id,
    );
    expect(ids(result.notes)).toEqual(["43", "note_1_aaaaa"]);
    expect(result.activeNoteId).toBe("note_1_aaaaa");
  });

  it.each([
    [
      "a real local title replaces the service's 'Meeting summary'",
      "Budget review",
      "Meeting summary",
      "",
      "Budget review",
    ],
    [
      "and also when the summary's first line stands in for it",
      "Budget review",
      "Meeting summary",
      "We agreed.",
      "Budget review",
    ],
    ["a local 'New note' does not", "New note", "Meeting summary", "", "Meeting"],
    ["a real service title stays", "Budget review", "Q3 planning", "", "Q3 planning"],
    ["a local placeholder does not replace anything", "untitled", "", "We agreed.", "We agreed."],
  ])("%s", (_case, localTitle, serviceTitle, summary, expected) => {
    const draft = note({ id: "note_1_aaaaa", title: localTitle, tandrelMeetingId: "42" });
    const listed = cloud("42", { title: serviceTitle, short_summary: summary });
    const result = reconcileWithCloudMeetings({ notes: [draft], activeNoteId: null }, [listed], U, null);
    expect(result.notes[0].title).toBe(expected);
  });

  it("keeps what was generated here over the service's outline", () => {
    const local = note({
      id: "42",
      status: "enhanced",
      enhancedNote: content,
      templateOutputMarkdown: "## Local",
      templateOutputs: { general: { markdown: "## Local" } },
      enhancementSource: { myNotes: "", transcriptText: "x" },
      captureSessions: [],
    });
    const listed = cloud("42", { short_summary: "Service summary" });
    const fromService = {
      ...listed,
      note: { ...listed.note, templateOutputs: { stand_up: { markdown: "## Stand-up" } } },
    };
    const [merged] = reconcileWithCloudMeetings({ notes: [local], activeNoteId: null }, [fromService], U, null).notes;
    expect(merged).toMatchObject({
      status: "enhanced",
      enhancedNote: content,
      templateOutputMarkdown: "## Local",
      templateOutputs: { general: { markdown: "## Local" }, stand_up: { markdown: "## Stand-up" } },
      enhancementSource: { myNotes: "", transcriptText: "x" },
      myNotes: "Service summary",
      captureSessions: [],
    });
  });

  it("keeps only notes that exist here alone, and drops service notes the list no longer has", () => {
    const notes = [
      note({ id: "note_1_mine0", ownerUserId: U }),
      note({ id: "note_2_noown" }),
      note({ id: "local-uuid-like", ownerUserId: U }),
      note({ id: "note_3_other", ownerUserId: "8" }),
      note({ id: "note_4_gone0", ownerUserId: U, status: "deleted" }),
      note({ id: "99", ownerUserId: U, tandrelMeetingId: "99" }),
      note({ id: "98", ownerUserId: U }),
      note({ id: "note_5_bound", ownerUserId: U, tandrelMeetingId: "77" }),
    ];
    const result = reconcileWithCloudMeetings({ notes, activeNoteId: "99" }, [cloud("42")], U, null);
    expect(ids(result.notes)).toEqual(["42", "note_1_mine0", "note_2_noown", "local-uuid-like", "note_5_bound"]);
    expect(result.activeNoteId).toBeNull();
  });

  it("keeps the note being recorded even when the list does not have it", () => {
    const recording = note({ id: "98", ownerUserId: U });
    const result = reconcileWithCloudMeetings({ notes: [recording], activeNoteId: "98" }, [cloud("42")], U, "98");
    expect(ids(result.notes)).toEqual(["42", "98"]);
    expect(result.activeNoteId).toBe("98");
  });

  it.each([
    ["the meeting's own note", "42", undefined],
    ["a draft linked to the meeting", "note_1_aaaaa", "42"],
  ])("does not resurrect the content of %s that was deleted here", (_case, id, tandrelMeetingId) => {
    const deleted = note({ id, tandrelMeetingId, status: "deleted", myNotes: "gone", transcript: [line("Gone too.")] });
    const result = reconcileWithCloudMeetings({ notes: [deleted], activeNoteId: null }, [cloud("42")], U, null);
    expect(ids(result.notes)).toEqual(["42"]);
    expect(result.notes[0]).toMatchObject({ myNotes: "", transcript: [] });
  });
});

describe("retaining the owner's notes when the service cannot be reached", () => {
  it("keeps the recorded note and the user's local-only notes", () => {
    const notes = [
      note({ id: "note_1_mine0", ownerUserId: U }),
      note({ id: "note_2_bound", ownerUserId: U, tandrelMeetingId: "42" }),
      note({ id: "note_3_other", ownerUserId: "8" }),
      note({ id: "42", ownerUserId: U, tandrelMeetingId: "42" }),
      note({ id: "43", ownerUserId: U }),
      note({ id: "note_4_gone0", ownerUserId: U, status: "deleted" }),
    ];
    const result = retainNotesForOwner({ notes, activeNoteId: "42" }, U, "43");
    expect(ids(result.notes)).toEqual(["note_1_mine0", "note_2_bound", "43"]);
    expect(result.activeNoteId).toBeNull();
  });
});
