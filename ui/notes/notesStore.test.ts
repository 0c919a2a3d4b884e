import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { authStore } from "../service/authStore";
import { DRAFT_WRITE_DELAY_MS, startFlushOnLeave } from "./deferredWrite";
import { localDraftsKey } from "./notesStorage";
import { line, note, publishUser } from "./notes.fixture";
import { createNotesStore, type NotesStore } from "./notesStore";
import type { EnhancedNote, Note } from "./noteTypes";

const content: EnhancedNote = {
  summary: "Done",
  keyPoints: [],
  decisions: [],
  risks: [],
  openQuestions: [],
  actionItems: [],
};
const OLD = "2025-03-01T09:00:00.000Z";

let store: NotesStore;

function storedDrafts(userId: string): Note[] | null {
  const text = localStorage.getItem(localDraftsKey(userId));
  return text === null ? null : (JSON.parse(text) as Note[]);
}

function withNotes(...notes: Note[]): void {
  store.setState({ notes });
}

beforeEach(() => {
  store = createNotesStore();
});

afterEach(() => {
  localStorage.clear();
  authStore.setState({ session: null });
  vi.useRealTimers();
});

describe("notes store operations", () => {
  it("creates a note first in the list, active, owned by the signed-in user", () => {
    publishUser("7");
    withNotes(note({ id: "42" }));
    const id = store.getState().createNote({ meetingDate: "2025-03-03T10:00:00.000Z" });
    const created = store.getState().notes[0];
    expect(id).toMatch(/^note_\d+_[0-9a-z]{5}$/);
    expect(created).toMatchObject({
      id,
      title: "New note",
      status: "draft",
      myNotes: "",
      transcript: [],
      appliedTemplateId: "general",
      ownerUserId: "7",
    });
    expect(store.getState().activeNoteId).toBe(id);
  });

  it("notifies subscribers before the operation returns, with a new state object", () => {
    const seen: unknown[] = [];
    const before = store.getState();
    store.subscribe((state) => seen.push(state));
    store.getState().createNote();
    expect(seen).toHaveLength(1);
    expect(seen[0]).not.toBe(before);
  });

  it.each<[string, Partial<Note>, "now" | "old" | "given"]>([
    ["a title edit", { title: "Budget" }, "now"],
    ["a notes edit", { myNotes: "points" }, "now"],
    ["a transcript change", { transcript: [line("hello there everyone")] }, "now"],
    ["a template output edit", { templateOutputMarkdown: "## Summary" }, "now"],
    ["a status change", { status: "paused" }, "old"],
    ["a template choice", { appliedTemplateId: "stand_up" }, "old"],
    ["an edit that brings its own time", { title: "Budget", updatedAt: "2025-03-05T00:00:00.000Z" }, "given"],
  ])("%s sets updatedAt to %s", (_case, patch, expected) => {
    withNotes(note({ id: "note_1_aaaaa", updatedAt: OLD }));
    store.getState().updateNote("note_1_aaaaa", patch);
    const { updatedAt } = store.getState().notes[0];
    if (expected === "old") expect(updatedAt).toBe(OLD);
    else if (expected === "given") expect(updatedAt).toBe("2025-03-05T00:00:00.000Z");
    else expect(Date.parse(updatedAt)).toBeGreaterThan(Date.parse(OLD));
  });

  it("leaves the note untouched when a transcript segment changes nothing", () => {
    withNotes(note({ id: "note_1_aaaaa", updatedAt: OLD, transcript: [line("We ship on Friday.")] }));
    const before = store.getState();
    store.getState().upsertTranscriptSegment("note_1_aaaaa", line("um", { isFinal: false }));
    expect(store.getState()).toBe(before);
    store.getState().upsertTranscriptSegment("note_1_aaaaa", line("Then we write the release notes."));
    expect(store.getState().notes[0].transcript.map((l) => l.text)).toEqual([
      "We ship on Friday.",
      "Then we write the release notes.",
    ]);
    expect(store.getState().notes[0].updatedAt).not.toBe(OLD);
  });

  it("appends transcript lines without merging", () => {
    withNotes(note({ id: "note_1_aaaaa", transcript: [line("We ship on Friday.")] }));
    store.getState().appendTranscript("note_1_aaaaa", line("We ship on Friday."));
    expect(store.getState().notes[0].transcript).toHaveLength(2);
  });

  it("replaces a note by id, keeping its record of what it was generated from", () => {
    const source = { myNotes: "old notes", transcriptText: "old words" };
    withNotes(note({ id: "42", enhancedNote: content, enhancementSource: source }));
    store.getState().upsertNote(note({ id: "42", title: "Refreshed", enhancedNote: content }));
    expect(store.getState().notes).toHaveLength(1);
    expect(store.getState().notes[0]).toMatchObject({ title: "Refreshed", enhancementSource: source });
  });

  it("gives a replaced note with content but no source one made from its notes and final transcript", () => {
    publishUser("7");
    withNotes(note({ id: "42" }));
    const transcript = [line(" We ship. "), line("maybe", { isFinal: false }), line("Friday it is.")];
    store
      .getState()
      .upsertNote(note({ id: "42", myNotes: "  ship  ", transcript, templateOutputMarkdown: "## Summary" }));
    expect(store.getState().notes[0]).toMatchObject({
      ownerUserId: "7",
      enhancementSource: { myNotes: "ship", transcriptText: "We ship. Friday it is." },
    });
  });

  it("does not give a note that is still generating a source", () => {
    store.getState().upsertNote(note({ id: "42", enhancedNote: content, enhanceStatus: "generating" }));
    expect(store.getState().notes[0].enhancementSource).toBeUndefined();
  });

  it("marks a note and every note of the same meeting deleted, and forgets the active one", () => {
    withNotes(
      note({ id: "note_1_aaaaa", tandrelMeetingId: "42" }),
      note({ id: "42" }),
      note({ id: "note_2_bbbbb", tandrelMeetingId: "42" }),
      note({ id: "note_3_ccccc" }),
    );
    store.getState().openNote("42");
    store.getState().deleteNote("note_1_aaaaa");
    expect(store.getState().notes.map((n) => n.status)).toEqual(["deleted", "deleted", "deleted", "draft"]);
    expect(store.getState().activeNoteId).toBeNull();
    expect(
      store
        .getState()
        .getRecentNotes()
        .map((n) => n.id),
    ).toEqual(["note_3_ccccc"]);
  });

  it("opens the note of a calendar event, or creates one for it", () => {
    withNotes(note({ id: "note_1_aaaaa", title: "Standup", meetingDate: "2025-03-03T09:00:00.000Z" }));
    expect(store.getState().openNoteFromCalendar({ title: "Standup", start: "2025-03-03T09:00:00.000Z" })).toBe(
      "note_1_aaaaa",
    );
    const created = store.getState().openNoteFromCalendar({
      title: "Standup",
      start: "2025-03-04T09:00:00.000Z",
      participants: [{ name: "Ada" }],
    });
    expect(created).not.toBe("note_1_aaaaa");
    expect(store.getState().getActiveNote()).toMatchObject({
      title: "Standup",
      meetingDate: "2025-03-04T09:00:00.000Z",
      participants: [{ name: "Ada" }],
    });

    const spaced = { title: "Design review ", start: "2025-03-05T09:00:00.000Z" };
    const first = store.getState().openNoteFromCalendar(spaced);
    expect(store.getState().openNoteFromCalendar(spaced)).toBe(first);
    expect(store.getState().notes).toHaveLength(3);
  });
});

describe("capture sessions", () => {
  it("begins, patches and settles a session, each time marking the note updated", async () => {
    publishUser("7");
    store.getState().updateSettings({ defaultLanguage: "English" });
    withNotes(note({ id: "note_1_aaaaa", tandrelMeetingId: "42", updatedAt: OLD }));
    const begun = store.getState().beginCaptureSession("note_1_aaaaa");
    expect(begun).toMatchObject({
      noteId: "note_1_aaaaa",
      userId: "7",
      workspaceId: "7",
      status: "active",
      captureActiveSeconds: 0,
      tandrelMeetingId: "42",
      metadata: { language: "English", audioSources: ["microphone"] },
    });
    expect(begun?.id).toMatch(/^cs_[0-9a-z]+_[0-9a-z]{7}$/);
    expect(store.getState().notes[0].updatedAt).not.toBe(OLD);

    store.getState().patchCaptureSession("note_1_aaaaa", begun!.id, { status: "paused", captureActiveSeconds: 30 });
    store.getState().settleCaptureSession("note_1_aaaaa", begun!.id, { captureActiveSeconds: 95 });
    const [settled] = store.getState().notes[0].captureSessions!;
    expect(settled).toMatchObject({ status: "completed", captureActiveSeconds: 95 });
    expect(settled.endedAt).toBeDefined();
    expect(settled.endReason).toBeUndefined();
  });

  it("records a session without a signed-in user as the local user's", () => {
    withNotes(note({ id: "note_1_aaaaa" }));
    const begun = store.getState().beginCaptureSession("note_1_aaaaa");
    expect(begun).toMatchObject({ userId: "local_user", workspaceId: "local_user" });
    expect(begun).not.toHaveProperty("tandrelMeetingId");
  });

  it("keeps the audio of each saved stretch with the newest session, also once it is settled", () => {
    withNotes(note({ id: "note_1_aaaaa" }), note({ id: "note_2_bbbbb" }));
    const earlier = store.getState().beginCaptureSession("note_1_aaaaa")!;
    const newest = store.getState().beginCaptureSession("note_1_aaaaa")!;
    store.getState().settleCaptureSession("note_1_aaaaa", newest.id);
    const stretch = (startSample: number) => ({
      meetingId: "m1",
      tracks: { mic: { startSample, samples: 16000, timelines: [] } },
    });
    store.getState().addStretchAudio("note_1_aaaaa", stretch(0));
    store.getState().addStretchAudio("note_1_aaaaa", stretch(16000));
    store.getState().addStretchAudio("note_2_bbbbb", stretch(0));
    const sessions = store.getState().notes.find((n) => n.id === "note_1_aaaaa")!.captureSessions!;
    expect(sessions.map((s) => [s.id, s.status, s.audioStretches?.map((a) => a.tracks.mic?.startSample)])).toEqual([
      [earlier.id, "active", undefined],
      [newest.id, "completed", [0, 16000]],
    ]);
    expect(store.getState().notes.find((n) => n.id === "note_2_bbbbb")!.captureSessions).toBeUndefined();
  });
});

describe("local drafts", () => {
  it("are written only for the user whose drafts were restored, and only that user's unbound ones", () => {
    publishUser("7");
    localStorage.setItem(localDraftsKey("7"), JSON.stringify([note({ id: "note_0_keep0", title: "Stored earlier" })]));
    withNotes(note({ id: "note_1_aaaaa", title: "Typed before restore" }));
    store.getState().persist();
    expect(storedDrafts("7")?.map((n) => n.id)).toEqual(["note_0_keep0"]);

    store.getState().restoreLocalDrafts("7");
    store.getState().upsertNote(note({ id: "note_2_bbbbb", ownerUserId: "8" }));
    store.getState().upsertNote(note({ id: "note_3_ccccc", tandrelMeetingId: "42" }));
    store.getState().upsertNote(note({ id: "42" }));
    expect(
      storedDrafts("7")
        ?.map((n) => n.id)
        .sort(),
    ).toEqual(["note_0_keep0", "note_1_aaaaa"]);
  });

  it("take a transcript's lines together within the write delay; any other change, the timer or a flush writes them", () => {
    vi.useFakeTimers();
    publishUser("7");
    store.getState().restoreLocalDrafts("7");
    const id = store.getState().createNote();
    const setItem = vi.spyOn(Storage.prototype, "setItem");
    const draftWrites = () => setItem.mock.calls.filter(([key]) => key === localDraftsKey("7")).length;
    const lines = () => storedDrafts("7")?.[0].transcript.map((segment) => segment.text);

    store.getState().appendTranscript(id, line("One"));
    store.getState().upsertTranscriptSegment(id, line("Two"));
    expect(draftWrites()).toBe(0);
    expect(store.getState().notes[0].transcript).toHaveLength(2);
    vi.advanceTimersByTime(DRAFT_WRITE_DELAY_MS);
    expect(draftWrites()).toBe(1);
    expect(lines()).toEqual(["One", "Two"]);

    store.getState().appendTranscript(id, line("Three"));
    store.getState().updateNote(id, { title: "Renamed" });
    expect(draftWrites()).toBe(2);
    expect(lines()).toEqual(["One", "Two", "Three"]);
    vi.advanceTimersByTime(DRAFT_WRITE_DELAY_MS);
    expect(draftWrites()).toBe(2);

    store.getState().appendTranscript(id, line("Four"));
    store.getState().flushPendingWrites();
    store.getState().flushPendingWrites();
    expect(draftWrites()).toBe(3);
    expect(lines()).toEqual(["One", "Two", "Three", "Four"]);
    setItem.mockRestore();
  });

  it.each([
    ["pagehide", () => window.dispatchEvent(new Event("pagehide"))],
    ["beforeunload", () => window.dispatchEvent(new Event("beforeunload"))],
    [
      "the page hidden",
      () => {
        vi.spyOn(document, "visibilityState", "get").mockReturnValue("hidden");
        document.dispatchEvent(new Event("visibilitychange"));
      },
    ],
  ])("are written on %s when a line waits", (_, leave) => {
    vi.useFakeTimers();
    publishUser("7");
    store.getState().restoreLocalDrafts("7");
    const id = store.getState().createNote();
    const stop = startFlushOnLeave(() => store.getState().flushPendingWrites());
    store.getState().appendTranscript(id, line("Last words"));
    leave();
    stop();
    vi.restoreAllMocks();
    expect(storedDrafts("7")?.[0].transcript.map((segment) => segment.text)).toEqual(["Last words"]);
  });

  it("remove the user's key once no draft is left", () => {
    publishUser("7");
    store.getState().restoreLocalDrafts("7");
    const id = store.getState().createNote();
    expect(storedDrafts("7")).toHaveLength(1);
    store.getState().deleteNote(id);
    expect(localStorage.getItem(localDraftsKey("7"))).toBeNull();
  });

  it("come back normalised after a restart, for the signed-in user only", async () => {
    publishUser("7");
    localStorage.setItem(localDraftsKey("8"), JSON.stringify([note({ id: "note_8_other" })]));
    const before = createNotesStore();
    await before.getState().hydrate();
    before.getState().restoreLocalDrafts("7");
    const recording = before.getState().createNote({ title: "Recording when closed" });
    before.getState().setNoteStatus(recording, "capturing");
    const session = before.getState().beginCaptureSession(recording)!;
    before.getState().patchCaptureSession(recording, session.id, { captureActiveSeconds: 12 });
    const generating = before.getState().createNote({ title: "Generating when closed" });
    before.getState().updateNote(generating, { status: "processing", enhancedNote: content });
    const removed = before.getState().createNote({ title: "Deleted" });
    before.getState().deleteNote(removed);

    const after = createNotesStore();
    await after.getState().hydrate();
    expect(after.getState().notes).toEqual([]);
    after.getState().restoreLocalDrafts("7");

    const restored = after.getState().notes;
    expect(restored.map((n) => [n.title, n.status, n.ownerUserId]).sort()).toEqual([
      ["Generating when closed", "enhanced", "7"],
      ["Recording when closed", "paused", "7"],
    ]);
    const sessions = restored.find((n) => n.id === recording)?.captureSessions;
    expect(sessions).toMatchObject([
      { id: session.id, status: "failed", endReason: "interrupted", captureActiveSeconds: 12 },
    ]);
    expect(after.getState().localDraftsOwnerId).toBe("7");
  });

  it("are restored once per user and never duplicate a note already listed", () => {
    publishUser("7");
    localStorage.setItem(localDraftsKey("7"), JSON.stringify([note({ id: "note_1_aaaaa", title: "Stored" })]));
    withNotes(note({ id: "note_1_aaaaa", title: "In memory" }));
    store.getState().restoreLocalDrafts("7");
    store.getState().restoreLocalDrafts("7");
    expect(store.getState().notes.map((n) => n.title)).toEqual(["In memory"]);
  });
});
