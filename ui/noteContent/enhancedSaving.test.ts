// The enhanced note's save rules with a stand-in for the service call; the same rules against
// the reference service are in enhancedSaving.service.test.ts.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createNotesStore, type NotesStore } from "../notes/notesStore";
import { note } from "../notes/notes.fixture";
import type { EnhancedNote, Note } from "../notes/noteTypes";
import type { TemplateOutput } from "../service/meetingServiceTypes";
import { startEnhancedSaving, type SaveStatus, type UpdateOutput } from "./enhancedSaving";

const ENHANCED: EnhancedNote = {
  summary: "Old",
  keyPoints: [],
  decisions: [],
  risks: [],
  openQuestions: [],
  actionItems: [],
};
const SAVED = "## Summary\n\nOld";

let notes: NotesStore;
let statuses: SaveStatus[];
let toasts: string[];
let calls: { meetingId: string; outputId: string; markdown: string }[];
let answer: (markdown: string) => Promise<TemplateOutput>;

const output = (markdown: string): TemplateOutput => ({
  output_id: 77,
  template_id: "general",
  status: "completed",
  markdown,
  sections: [{ section_id: "s1", kind: "summary", content: "New summary" }],
});

const update: UpdateOutput = (meetingId, outputId, { markdown }) => {
  calls.push({ meetingId, outputId, markdown });
  return answer(markdown);
};

function start(fields: Partial<Note> = {}) {
  const shown = note({
    id: "42",
    tandrelMeetingId: "42",
    enhancedNote: ENHANCED,
    templateOutputId: "77",
    templateOutputMarkdown: SAVED,
    ...fields,
  });
  notes.getState().upsertNote(shown);
  return startEnhancedSaving({
    notes,
    noteId: shown.id,
    savedMarkdown: SAVED,
    updateOutput: update,
    toast: (message) => toasts.push(message),
    onStatus: (status) => statuses.push(status),
  });
}

const stored = () => notes.getState().notes.find((candidate) => candidate.id === "42")!;

beforeEach(() => {
  vi.useFakeTimers();
  notes = createNotesStore();
  statuses = [];
  toasts = [];
  calls = [];
  answer = async (markdown) => output(markdown);
});
afterEach(() => vi.useRealTimers());

describe("saving edits of the enhanced note", () => {
  it("keeps every change at once and sends two quick edits as one save", async () => {
    const saving = start();
    saving.change("## Summary\n\nNe ");
    expect(stored().templateOutputMarkdown).toBe("## Summary\n\nNe");
    expect(stored().templateOutputs?.general?.markdown).toBe("## Summary\n\nNe");
    await vi.advanceTimersByTimeAsync(500);
    saving.change("## Summary\n\nNew");
    await vi.advanceTimersByTimeAsync(799);
    expect(calls).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(calls).toEqual([{ meetingId: "42", outputId: "77", markdown: "## Summary\n\nNew" }]);
    expect(statuses).toEqual(["saving", "saved"]);
    expect(stored().enhancedNote?.summary).toBe("New summary");
    expect(stored().templateOutputMarkdown).toBe("## Summary\n\nNew");
  });

  it.each([
    ["restores the saved text", SAVED + "  "],
    ["is blank", "  \n"],
  ])("sends nothing for an edit that %s", async (_, markdown) => {
    const saving = start();
    saving.change("## Summary\n\nOther");
    saving.change(markdown);
    await vi.advanceTimersByTimeAsync(1000);
    await saving.save();
    expect(calls).toEqual([]);
    expect(statuses).toEqual(["saved", "saved"]);
  });

  it("saves at once on leaving the editor and when it closes", async () => {
    const saving = start();
    saving.change("a");
    await saving.save();
    saving.change("b");
    await saving.stop();
    await vi.advanceTimersByTimeAsync(2000);
    expect(calls.map((call) => call.markdown)).toEqual(["a", "b"]);
  });

  it("keeps a note without an output locally", async () => {
    const saving = start({ templateOutputId: undefined });
    saving.change("local");
    await vi.advanceTimersByTimeAsync(800);
    expect(calls).toEqual([]);
    expect(statuses).toEqual(["saving", "saved"]);
  });

  it("refuses a note with an output but no meeting", async () => {
    const saving = start({ id: "note_1_abcde", tandrelMeetingId: undefined });
    saving.change("x");
    await saving.save();
    expect(calls).toEqual([]);
    expect(statuses).toEqual(["saving", "failed"]);
    expect(toasts).toEqual(["This meeting couldn't be found, so that edit didn't save."]);
  });

  it.each([
    [
      "template output not found",
      "This note was generated again, so that edit didn't save. Change it once more to retry.",
    ],
    [
      "Only completed template outputs can be edited",
      "This note was generated again, so that edit didn't save. Change it once more to retry.",
    ],
    ["meeting not found", "This meeting couldn't be found, so that edit didn't save."],
    ["KESTOVA_REQUEST_UNREACHABLE", "Your connection seems unstable, so that edit didn't save."],
    ["", "Your connection seems unstable, so that edit didn't save."],
    ["Quota reached", "That edit didn't save. Please try again."],
  ])("shows one toast for repeated failures: %s", async (message, toast) => {
    answer = () => Promise.reject(new Error(message));
    const saving = start();
    saving.change("first");
    await saving.save();
    saving.change("second");
    await saving.save();
    expect(toasts).toEqual([toast]);
    expect(statuses).toEqual(["saving", "failed", "saving", "failed"]);
    expect(stored().templateOutputMarkdown).toBe("second");
  });

  it("lets only the newest save change the status", async () => {
    let release: () => void = () => {};
    answer = (markdown) =>
      markdown === "slow"
        ? new Promise((resolve) => (release = () => resolve(output(markdown))))
        : Promise.reject(new Error("boom"));
    const saving = start();
    saving.change("slow");
    const first = saving.save();
    saving.change("fast");
    await saving.save();
    release();
    await first;
    expect(statuses).toEqual(["saving", "saving", "failed"]);
    expect(stored().templateOutputMarkdown).toBe("fast");
  });
});
