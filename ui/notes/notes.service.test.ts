// The notes store against the reference service, through a stand-in of the desktop shell whose
// request proxy performs real HTTP calls.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { authStore } from "../service/authStore";
import { deleteMeeting, fetchMeetingDetail, listMeetings } from "../service/meetingsClient";
import { generateTemplateOutput } from "../service/outputsClient";
import { testLogin } from "../service/signInClient";
import { mapCEndLoginToSession } from "../service/signInSession";
import { getStoredSession, persistSession, type StoredSession } from "../service/storedSession";
import { setToastSink } from "../service/toastSink";
import { startReferenceService, type ReferenceService } from "../test-support/referenceService";
import { serviceBackedShell } from "../test-support/serviceBackedShell";
import { forceAnswer, requestCounts, seedMeeting } from "../test-support/serviceTestHooks";
import { signInForTest } from "../test-support/testSignIn";
import { deleteNoteWithService } from "./deleteNote";
import { failureNotice } from "./failureNotice";
import { MEETING_LIST_REFRESH_EVENT } from "./meetingListEvents";
import { meetingListStatus, startMeetingListSync } from "./meetingListSync";
import { localDraftsKey } from "./notesStorage";
import { createNotesStore, type NotesStore } from "./notesStore";
import { line, note } from "./notes.fixture";
import { DETAIL_LOAD_FAILED, DETAIL_REFRESH_FAILED, openNoteFromService } from "./openNote";

const MEETINGS = "/api/v1/meeting-companion/meetings";
const WAIT = { timeout: 10000, interval: 20 };

let service: ReferenceService;
let store: NotesStore;
let toasts: string[];
let stopSync: (() => void) | null;

beforeAll(async () => {
  service = await startReferenceService({ testHooks: true });
});
afterAll(() => service.stop());

beforeEach(async () => {
  window.kestovaShell = serviceBackedShell({ apiBase: service.baseUrl }).shell;
  toasts = [];
  setToastSink((message) => toasts.push(message));
  await fetch(`${service.baseUrl}/dev/faults`, { method: "DELETE" });
  await fetch(`${service.baseUrl}/dev/stats`, { method: "DELETE" });
  store = createNotesStore();
  await store.getState().hydrate();
  stopSync = null;
});

afterEach(async () => {
  stopSync?.();
  delete window.kestovaShell;
  setToastSink(null);
  localStorage.clear();
  authStore.setState({ session: null });
  meetingListStatus.setState({ loading: false, notice: null });
  vi.unstubAllEnvs();
  await new Promise((resolve) => setTimeout(resolve, 0));
});

function startSync(captureNoteId: string | null = null): void {
  stopSync = startMeetingListSync({ store, restoreDrafts: true, captureNoteId: () => captureNoteId });
}

async function settled(): Promise<void> {
  await vi.waitFor(() => expect(meetingListStatus.getState().loading).toBe(false), WAIT);
}

const ids = () => store.getState().notes.map((n) => n.id);

describe("syncing the meeting list", () => {
  it("after sign-in shows the first 20 meetings with the user's drafts folded in or kept", async () => {
    const user = "sync-user";
    const { user: account } = mapCEndLoginToSession(await testLogin(user), "kestova");
    const seeded: string[] = [];
    for (let i = 1; i <= 21; i += 1) seeded.push(await seedMeeting(service, user, { title: `Meeting ${i}` }));
    const boundTo = seeded[20];
    localStorage.setItem(
      localDraftsKey(account.id),
      JSON.stringify([
        note({ id: "note_1_typed", title: "Typed offline", ownerUserId: account.id }),
        note({
          id: "note_2_bound",
          title: "Budget review",
          ownerUserId: account.id,
          tandrelMeetingId: boundTo,
          myNotes: "my points",
        }),
      ]),
    );
    store.setState({ notes: [note({ id: "987654", ownerUserId: account.id, tandrelMeetingId: "987654" })] });

    startSync();
    expect(store.getState().notes.map((n) => n.id)).toEqual(["987654"]);
    await signInForTest(user);
    await vi.waitFor(() => expect(ids()).toHaveLength(21), WAIT);
    await settled();

    expect(ids()).toEqual([...seeded.slice(1).reverse(), "note_1_typed"]);
    expect(ids()).not.toContain(seeded[0]);
    expect(ids()).not.toContain("987654");
    const bound = store.getState().notes.find((n) => n.id === boundTo);
    expect(bound).toMatchObject({ title: "Meeting 21", myNotes: "my points", ownerUserId: account.id });
    expect(store.getState().notes.filter((n) => n.tandrelMeetingId === boundTo)).toHaveLength(1);
    expect(meetingListStatus.getState()).toEqual({ loading: false, notice: null });
    expect(toasts).toEqual([]);
  });

  it("turns a Google sign-in without a service token into one, then loads that account's meetings", async () => {
    const { user: account } = mapCEndLoginToSession(await testLogin("g_4711"), "kestova");
    const meetingId = await seedMeeting(service, "g_4711", { title: "Exchanged" });
    const google: StoredSession = {
      token: "opaque-google-token",
      loggedInAt: 1,
      user: { id: "4711", email: "ada@example.com", displayName: "Ada", provider: "google", avatarInitial: "A" },
    };
    startSync();
    authStore.getState().publishSession(persistSession(google));
    expect(meetingListStatus.getState()).toEqual({
      loading: true,
      notice: "Signed in, but no Kestova JWT yet (local Google/WeChat/Microsoft). Connecting to the main system…",
    });
    await vi.waitFor(() => expect(ids()).toEqual([meetingId]), WAIT);
    await settled();
    const stored = getStoredSession();
    expect(stored?.token.split(".")).toHaveLength(3);
    expect(stored?.user).toMatchObject({
      id: account.id,
      email: "ada@example.com",
      displayName: "Ada",
      provider: "google",
    });
  });

  it("keeps the user's own notes and says why when no service token can be had", async () => {
    window.kestovaShell = serviceBackedShell({ apiBase: "" }).shell;
    vi.stubEnv("VITE_KESTOVA_API_BASE", "");
    store.setState({
      notes: [
        note({ id: "note_1_mine0", ownerUserId: "31" }),
        note({ id: "42", ownerUserId: "31", tandrelMeetingId: "42" }),
      ],
    });
    startSync();
    authStore.getState().publishSession(
      persistSession({
        token: "opaque",
        loggedInAt: 1,
        user: { id: "31", email: "w@example.com", displayName: "W", provider: "wechat", avatarInitial: "W" },
      }),
    );
    await settled();
    expect(meetingListStatus.getState().notice).toBe(
      "Could not get a Kestova JWT for this Google/WeChat/Microsoft sign-in. Check VITE_KESTOVA_API_BASE, or sign in with a Kestova account.",
    );
    expect(ids()).toEqual(["note_1_mine0"]);
  });

  it.each([
    ["a service failure", "retain-user", "Database is busy", "Failed to load meetings"],
    [
      "a technical failure",
      "retain-technical-user",
      "Upstream operation timed out",
      "Your connection seems unstable. Check it and try again.",
    ],
  ])("after %s keeps the local-only notes and shows a toast", async (_case, username, message, shown) => {
    await signInForTest(username);
    const meetingId = await seedMeeting(service, username, { title: "Listed" });
    startSync();
    await vi.waitFor(() => expect(ids()).toEqual([meetingId]), WAIT);
    store.getState().createNote({ title: "Typed" });
    await forceAnswer(service, { path: MEETINGS, method: "GET", status: 500, message, count: 1 });
    window.dispatchEvent(new Event(MEETING_LIST_REFRESH_EVENT));
    await vi.waitFor(() => expect(toasts).toEqual([shown]), WAIT);
    expect(store.getState().notes.map((n) => n.title)).toEqual(["Typed"]);
    expect(meetingListStatus.getState()).toEqual({ loading: false, notice: shown });
  });

  it("ends quietly when the sign-in has expired", async () => {
    await signInForTest("expired-sync-user");
    await forceAnswer(service, { path: MEETINGS, method: "GET", status: 401, message: "Unauthorized", count: 1 });
    startSync();
    await vi.waitFor(() => expect(authStore.getState().session).toBeNull(), WAIT);
    await settled();
    expect(toasts).toEqual(["Your session expired. Please sign in again."]);
    expect(meetingListStatus.getState().notice).toBeNull();
  });
});

describe("opening a note", () => {
  it("loads the meeting with its transcript, notes and generated content", async () => {
    const session = await signInForTest("open-user");
    const meetingId = await seedMeeting(service, "open-user", {
      title: "Meeting summary",
      note: "  agenda first  ",
      transcript: [
        { track: "mic", text: "Let us review the budget.", start_ms: 0, end_ms: 1800 },
        { track: "system", text: "The numbers look fine to me.", start_ms: 2000, end_ms: 3900 },
      ],
    });
    await generateTemplateOutput({
      meetingId,
      templateId: "general",
      templateSource: "builtin",
      note: "agenda first",
      language: "en",
    });
    store.setState({
      notes: [note({ id: meetingId, title: "Budget review", ownerUserId: session.user.id, captureSessions: [] })],
    });

    await expect(openNoteFromService(meetingId, store)).resolves.toBe(meetingId);

    const opened = store.getState().getActiveNote();
    expect(opened).toMatchObject({
      id: meetingId,
      title: "Budget review",
      myNotes: "agenda first",
      status: "enhanced",
      captureSessions: [],
    });
    expect(opened?.transcript.map((l) => [l.source, l.text, l.startTime, l.endTime, l.isFinal])).toEqual([
      ["microphone", "Let us review the budget.", 0, 1.8, true],
      ["system", "The numbers look fine to me.", 2, 3.9, true],
    ]);
    expect(opened?.templateOutputMarkdown).toBeTruthy();
    expect(opened).toMatchObject({
      lastEnhancedTemplateId: "general",
      appliedTemplateId: "general",
      enhancedNote: { originalNotes: "agenda first" },
    });
    expect(opened?.enhancedNote?.summary).not.toBe("");
    expect(opened?.enhancementSource).toEqual({
      myNotes: "agenda first",
      transcriptText: "Let us review the budget. The numbers look fine to me.",
    });
  });

  it("opens a meeting that is not in the list yet, and refuses one that cannot be loaded", async () => {
    await signInForTest("open-unknown-user");
    const meetingId = await seedMeeting(service, "open-unknown-user", { title: "Not listed yet" });
    await expect(openNoteFromService(meetingId, store)).resolves.toBe(meetingId);
    expect(store.getState().getActiveNote()?.title).toBe("Not listed yet");

    await expect(openNoteFromService("99999999", store)).resolves.toBeNull();
    expect(toasts).toEqual([DETAIL_LOAD_FAILED]);
    expect(store.getState().activeNoteId).toBe(meetingId);
  });

  it("still opens a known note when the refresh fails", async () => {
    await signInForTest("open-stale-user");
    const meetingId = await seedMeeting(service, "open-stale-user", { title: "Stale" });
    store.setState({ notes: [note({ id: meetingId, title: "Kept", myNotes: "local" })] });
    await forceAnswer(service, { path: `${MEETINGS}/detail`, status: 500, message: "Database is busy", count: 1 });
    await expect(openNoteFromService(meetingId, store)).resolves.toBe(meetingId);
    expect(toasts).toEqual([DETAIL_REFRESH_FAILED]);
    expect(store.getState().getActiveNote()).toMatchObject({ title: "Kept", myNotes: "local" });
  });
});

describe("editing a service note", () => {
  it("sends a burst of title and notes edits once, and a flush answers with the service's values", async () => {
    await signInForTest("edit-user");
    const meetingId = await seedMeeting(service, "edit-user", { title: "Before" });
    await openNoteFromService(meetingId, store);

    for (const typed of ["B", "Bu", "Budget"]) store.getState().updateNote(meetingId, { title: typed });
    store.getState().updateNote(meetingId, { myNotes: "first points" });
    await vi.waitFor(async () => expect((await fetchMeetingDetail(meetingId, false)).title).toBe("Budget"), WAIT);
    expect((await fetchMeetingDetail(meetingId, false)).user_note).toBe("first points");
    expect((await requestCounts(service))[`POST ${MEETINGS}/update`]).toBe(1);

    store.getState().updateNote(meetingId, { title: "Budget review" });
    await expect(store.getState().flushNoteUpdate(meetingId)).resolves.toMatchObject({
      meeting_id: meetingId,
      title: "Budget review",
      user_note: "first points",
    });
    expect((await requestCounts(service))[`POST ${MEETINGS}/update`]).toBe(2);
  });
});

describe("deleting a note", () => {
  it("deletes the meeting on the service and every local note of it, then asks for a refresh", async () => {
    await signInForTest("delete-user");
    const meetingId = await seedMeeting(service, "delete-user", { title: "Doomed" });
    store.setState({
      notes: [
        note({ id: meetingId }),
        note({ id: "note_1_bound", tandrelMeetingId: meetingId, transcript: [line("hello there")] }),
      ],
    });
    store.getState().openNote(meetingId);
    const refreshes = vi.fn();
    window.addEventListener(MEETING_LIST_REFRESH_EVENT, refreshes);

    await deleteNoteWithService("note_1_bound", store);

    window.removeEventListener(MEETING_LIST_REFRESH_EVENT, refreshes);
    expect(store.getState().notes.map((n) => n.status)).toEqual(["deleted", "deleted"]);
    expect(store.getState().activeNoteId).toBeNull();
    expect(refreshes).toHaveBeenCalledTimes(1);
    expect((await listMeetings(1, 20)).items).toEqual([]);
  });

  it("still deletes the note locally when its meeting is already gone on the service", async () => {
    await signInForTest("gone-user");
    const meetingId = await seedMeeting(service, "gone-user", { title: "Already gone" });
    await deleteMeeting(meetingId);
    store.setState({ notes: [note({ id: meetingId })] });
    await expect(deleteNoteWithService(meetingId, store)).resolves.toBeUndefined();
    expect(store.getState().notes[0].status).toBe("deleted");
  });

  it("keeps the note when the service refuses, with the caller's text for it", async () => {
    await signInForTest("refused-user");
    const meetingId = await seedMeeting(service, "refused-user", { title: "Kept" });
    store.setState({ notes: [note({ id: meetingId })] });
    await forceAnswer(service, { path: `${MEETINGS}/delete`, status: 500, message: "Database is busy", count: 1 });
    const error = await deleteNoteWithService(meetingId, store).catch((e: unknown) => e);
    expect(failureNotice(error, "Failed to delete note from cloud")).toBe("Failed to delete note from cloud");
    expect(store.getState().notes[0].status).toBe("draft");
    expect((await listMeetings(1, 20)).items).toHaveLength(1);
  });
});
