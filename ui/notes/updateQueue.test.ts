import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { MeetingUpdateResult } from "../service/meetingServiceTypes";
import { note } from "./notes.fixture";
import { createNotesStore } from "./notesStore";
import { createMeetingUpdateQueue, type MeetingPatch } from "./updateQueue";

let calls: Array<[string, MeetingPatch]>;
let answer: (meetingId: string, patch: MeetingPatch) => Promise<MeetingUpdateResult>;

function recordingSend(meetingId: string, patch: MeetingPatch): Promise<MeetingUpdateResult> {
  calls.push([meetingId, patch]);
  return answer(meetingId, patch);
}

beforeEach(() => {
  vi.useFakeTimers();
  calls = [];
  answer = async (meetingId, patch) => ({ meeting_id: meetingId, title: patch.title, user_note: patch.note });
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllEnvs();
});

async function pause(ms: number): Promise<void> {
  await vi.advanceTimersByTimeAsync(ms);
}

describe("the update queue", () => {
  it("sends two edits made within 800 ms as one call with the latest values", async () => {
    const queue = createMeetingUpdateQueue(recordingSend);
    queue.enqueue("42", { title: "Bud" });
    await pause(500);
    queue.enqueue("42", { title: "Budget" });
    queue.enqueue("42", { note: "points" });
    await pause(799);
    expect(calls).toEqual([]);
    await pause(1);
    expect(calls).toEqual([["42", { title: "Budget", note: "points" }]]);
  });

  it("keeps meetings apart", async () => {
    const queue = createMeetingUpdateQueue(recordingSend);
    queue.enqueue("42", { title: "A" });
    queue.enqueue("43", { title: "B" });
    await pause(800);
    expect(calls).toEqual([
      ["42", { title: "A" }],
      ["43", { title: "B" }],
    ]);
  });

  it("sends nothing when the same title is typed again", async () => {
    const queue = createMeetingUpdateQueue(recordingSend);
    queue.enqueue("42", { title: "Budget" });
    await pause(800);
    for (const typed of ["B", "Bu", "Budget"]) queue.enqueue("42", { title: typed });
    await pause(800);
    expect(calls).toHaveLength(1);
    queue.enqueue("42", { title: "Budget", note: "new points" });
    await pause(800);
    expect(calls.at(-1)).toEqual(["42", { title: "Budget", note: "new points" }]);
  });

  it("sends again after a failed send, and ignores the failure", async () => {
    answer = () => Promise.reject(new Error("Database is busy"));
    const queue = createMeetingUpdateQueue(recordingSend);
    queue.enqueue("42", { title: "Budget" });
    await pause(800);
    answer = async (meetingId, patch) => ({ meeting_id: meetingId, title: patch.title });
    queue.enqueue("42", { title: "Budget" });
    await pause(800);
    expect(calls).toHaveLength(2);
  });

  it("lets only the newest send record what the service has", async () => {
    const pending: Array<() => void> = [];
    answer = (meetingId, patch) =>
      new Promise((resolve) => pending.push(() => resolve({ meeting_id: meetingId, title: patch.title })));
    const queue = createMeetingUpdateQueue(recordingSend);
    queue.enqueue("42", { title: "First" });
    await pause(800);
    queue.enqueue("42", { title: "Second" });
    await pause(800);
    pending[1]();
    pending[0]();
    await pause(0);
    queue.enqueue("42", { title: "First" });
    await pause(800);
    expect(calls.map(([, patch]) => patch.title)).toEqual(["First", "Second", "First"]);
  });

  it("flushes at once with the service's answer, and answers from the patch when nothing needs sending", async () => {
    answer = async (meetingId) => ({ meeting_id: meetingId, title: "Budget (renamed)" });
    const queue = createMeetingUpdateQueue(recordingSend);
    queue.enqueue("42", { title: "Budget" });
    await expect(queue.flush("42")).resolves.toEqual({ meeting_id: "42", title: "Budget (renamed)" });
    await pause(800);
    expect(calls).toHaveLength(1);
    queue.enqueue("42", { title: "Budget" });
    await expect(queue.flush("42")).resolves.toEqual({ meeting_id: "42", title: "Budget", user_note: undefined });
    expect(calls).toHaveLength(1);
  });

  it("passes a failed flush on to the caller", async () => {
    answer = () => Promise.reject(new Error("Meeting not found"));
    const queue = createMeetingUpdateQueue(recordingSend);
    queue.enqueue("42", { note: "points" });
    await expect(queue.flush("42")).rejects.toThrow("Meeting not found");
  });
});

describe("edits of a note feeding the queue", () => {
  function storeWithQueue() {
    return createNotesStore({ updateQueue: createMeetingUpdateQueue(recordingSend) });
  }

  it.each([
    [
      "a note bound to a meeting",
      note({ id: "note_1_aaaaa", tandrelMeetingId: "42" }),
      [["42", { title: "Budget", note: "points" }]],
    ],
    ["a service note", note({ id: "42" }), [["42", { title: "Budget", note: "points" }]]],
    ["a note without a meeting", note({ id: "note_1_aaaaa" }), []],
  ])("queues title and notes of %s", async (_case, edited, expected) => {
    vi.stubEnv("VITE_KESTOVA_API_BASE", "http://127.0.0.1:9");
    const store = storeWithQueue();
    store.setState({ notes: [edited] });
    store.getState().updateNote(edited.id, { title: "Budget" });
    store.getState().updateNote(edited.id, { myNotes: "points", status: "paused" });
    store.getState().updateNote(edited.id, { status: "enhanced" });
    await pause(800);
    expect(calls).toEqual(expected);
  });

  it("queues nothing while no service is configured", async () => {
    vi.stubEnv("VITE_KESTOVA_API_BASE", "");
    const store = storeWithQueue();
    store.setState({ notes: [note({ id: "42" })] });
    store.getState().updateNote("42", { title: "Budget" });
    await pause(800);
    expect(calls).toEqual([]);
    await expect(store.getState().flushNoteUpdate("42")).resolves.toBeNull();
  });
});
