// Committing the title and leaving the notes on the note screen, against the reference service.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { note as makeNote } from "../notes/notes.fixture";
import { createNotesStore, type NotesStore } from "../notes/notesStore";
import { authStore } from "../service/authStore";
import { fetchMeetingDetail } from "../service/meetingsClient";
import { t } from "../strings/i18n";
import { startReferenceService, type ReferenceService } from "../test-support/referenceService";
import { serviceBackedShell } from "../test-support/serviceBackedShell";
import { forceAnswer, requestCounts, seedMeeting } from "../test-support/serviceTestHooks";
import { signInForTest } from "../test-support/testSignIn";
import { createNoteEditing, type NoteEditing } from "./noteEditing";

const UPDATE = "/api/v1/meeting-companion/meetings/update";

let service: ReferenceService;
let notes: NotesStore;
let editing: NoteEditing;
let toasts: string[];
let meetingId: string;
let users = 0;

beforeAll(async () => {
  service = await startReferenceService({ testHooks: true });
});
afterAll(() => service.stop());

beforeEach(async () => {
  window.kestovaShell = serviceBackedShell({ apiBase: service.baseUrl }).shell;
  await fetch(`${service.baseUrl}/dev/faults`, { method: "DELETE" });
  await fetch(`${service.baseUrl}/dev/stats`, { method: "DELETE" });
  users += 1;
  const username = `editing-user-${users}`;
  await signInForTest(username);
  meetingId = await seedMeeting(service, username, { title: "Kickoff", note: "first" });
  notes = createNotesStore();
  notes.getState().upsertNote(makeNote({ id: meetingId, title: "Kickoff", myNotes: "first" }));
  toasts = [];
  editing = createNoteEditing({ notes, notify: (message) => toasts.push(message) });
});

afterEach(() => {
  delete window.kestovaShell;
  localStorage.clear();
  authStore.setState({ session: null });
});

const current = () => notes.getState().notes[0];
const updates = async () => (await requestCounts(service))[`POST ${UPDATE}`] ?? 0;

describe("the title", () => {
  it("is sent at once on Enter and confirmed", async () => {
    editing.typeTitle(meetingId, "Kickoff v");
    editing.typeTitle(meetingId, "Kickoff v2");
    await editing.commitTitle(meetingId, "Kickoff");
    expect([current().title, toasts]).toEqual(["Kickoff v2", [t("note.titleUpdated")]]);
    expect((await fetchMeetingDetail(meetingId, false)).title).toBe("Kickoff v2");
    expect(await updates()).toBe(1);
  });

  it.each([
    ["blank", "  ", [t("note.titleCannotBeEmpty")], 0],
    ["unchanged", "Kickoff", [], 0],
  ])("is not sent when %s", async (_name, typed, shown, sent) => {
    editing.typeTitle(meetingId, typed);
    await editing.commitTitle(meetingId, "Kickoff");
    expect(toasts).toEqual(shown);
    expect(await updates()).toBe(sent);
  });

  it.each([
    ["its own words", 422, "Title is too long", t("note.couldNotUpdateTitle")],
    ["the network notice for a technical one", 502, "upstream request timed out", t("common.checkNetworkRetry")],
  ])("reports a failure with %s", async (_name, status, message, shown) => {
    await forceAnswer(service, { path: UPDATE, status, message });
    editing.typeTitle(meetingId, "Renamed");
    await editing.commitTitle(meetingId, "Kickoff");
    expect(toasts).toEqual([shown]);
    expect(current().title).toBe("Renamed");
  });
});

describe("the notes", () => {
  it("are sent when the area is left with changed text, and not otherwise", async () => {
    await editing.leaveNotes(meetingId, "first");
    expect([toasts, await updates()]).toEqual([[], 0]);
    editing.typeNotes(meetingId, "first\nsecond");
    await editing.leaveNotes(meetingId, "first");
    expect([current().myNotes, toasts]).toEqual(["first\nsecond", [t("note.noteUpdated")]]);
    expect((await fetchMeetingDetail(meetingId, false)).user_note).toBe("first\nsecond");
  });

  it("report a failure", async () => {
    await forceAnswer(service, { path: UPDATE, status: 422, message: "Note rejected" });
    editing.typeNotes(meetingId, "changed");
    await editing.leaveNotes(meetingId, "first");
    expect(toasts).toEqual([t("note.couldNotUpdateNote")]);
  });
});
