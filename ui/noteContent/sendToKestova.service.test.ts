// Sending a note to Kestova against the reference service, with the real confirmation queue
// answered the way the user would.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { createNotesStore, type NotesStore } from "../notes/notesStore";
import { note } from "../notes/notes.fixture";
import type { EnhancedNote, Note } from "../notes/noteTypes";
import { authStore } from "../service/authStore";
import { setToastSink } from "../service/toastSink";
import { startReferenceService, type ReferenceService } from "../test-support/referenceService";
import { openGeneratedMeeting } from "../test-support/generatedMeeting";
import { serviceBackedShell } from "../test-support/serviceBackedShell";
import { forceAnswer, requestCounts, seedMeeting } from "../test-support/serviceTestHooks";
import { signInForTest } from "../test-support/testSignIn";
import { createConfirmer } from "../window/confirm";
import { sendToKestova, type SendDependencies } from "./sendToKestova";
import { createUiStore, type ConfirmRequest, type UiStore } from "../window/uiStore";

const SEND = "POST /api/v1/meeting-companion/meetings/send";
const ENHANCED: EnhancedNote = {
  summary: "We agreed on the budget.",
  keyPoints: ["Budget"],
  decisions: [],
  risks: [],
  openQuestions: [],
  actionItems: [],
};

let service: ReferenceService;
let ui: UiStore;
let notes: NotesStore;
let toasts: string[];
let asked: ConfirmRequest[];
let userAnswer: boolean;
let sendingSeen: (string | null)[];
let deps: SendDependencies;

beforeAll(async () => {
  service = await startReferenceService({ testHooks: true });
});
afterAll(() => service.stop());

/** The confirmation queue of `ui`, answered with `userAnswer` as each dialog shows; what was asked is kept. */
function userAtTheDialog(): SendDependencies["confirm"] {
  const { requestConfirm, answerConfirm } = createConfirmer(ui);
  ui.subscribe((state, previous) => {
    if (state.confirmDialog && state.confirmDialog !== previous.confirmDialog) {
      asked.push(state.confirmDialog);
      queueMicrotask(() => answerConfirm(userAnswer));
    }
  });
  return requestConfirm;
}

beforeEach(async () => {
  window.kestovaShell = serviceBackedShell({ apiBase: service.baseUrl }).shell;
  await fetch(`${service.baseUrl}/dev/faults`, { method: "DELETE" });
  await fetch(`${service.baseUrl}/dev/stats`, { method: "DELETE" });
  ui = createUiStore();
  ui.getState().setCurrentView("note");
  notes = createNotesStore();
  await notes.getState().hydrate();
  toasts = [];
  asked = [];
  userAnswer = true;
  sendingSeen = [];
  ui.subscribe((state, previous) => {
    if (state.sendingNoteId !== previous.sendingNoteId) sendingSeen.push(state.sendingNoteId);
  });
  deps = { ui, notes, confirm: userAtTheDialog(), toast: (message) => toasts.push(message) };
  setToastSink((message) => toasts.push(message));
});

afterEach(async () => {
  delete window.kestovaShell;
  setToastSink(null);
  localStorage.clear();
  authStore.setState({ session: null });
  await new Promise((resolve) => setTimeout(resolve, 0));
});

/** A completed meeting of a new user with generated content, opened as the active note. */
const generatedMeeting = (username: string) => openGeneratedMeeting(service, username, notes);

/** Adds a note to the store; the note as stored. */
function addNote(fields: Partial<Note> & Pick<Note, "id">): Note {
  notes.getState().upsertNote(note({ status: "enhanced", ...fields }));
  return notes.getState().notes.find((n) => n.id === fields.id)!;
}

describe("sending a note to Kestova", () => {
  it("sends a generated meeting after confirmation, marks it sent and shows the sent page", async () => {
    const meeting = await generatedMeeting("send-user");
    expect(meeting.enhancedNote).toBeTruthy();

    await expect(sendToKestova(meeting.id, deps)).resolves.toBe(true);

    expect(asked).toEqual([
      {
        title: "Send to Kestova?",
        message: "This meeting note will be sent to Kestova so your agents can use it.",
        confirmLabel: "Send",
      },
    ]);
    expect((await requestCounts(service))[SEND]).toBe(1);
    const sent = notes.getState().notes.find((n) => n.id === meeting.id)!;
    expect(sent.status).toBe("sent");
    expect(sent.destination).toMatchObject({ type: "my_copilot", targetName: "My Copilot Memory" });
    expect(Date.now() - Date.parse(sent.destination!.sentAt!)).toBeLessThan(60_000);
    expect(ui.getState().currentView).toBe("sentSuccess");
    expect(sendingSeen).toEqual([meeting.id, null]);
    expect(toasts).toEqual([]);
  });

  it("sends nothing when the user declines", async () => {
    const meeting = await generatedMeeting("decline-user");
    userAnswer = false;

    await expect(sendToKestova(meeting.id, deps)).resolves.toBe(false);

    expect(asked).toHaveLength(1);
    expect((await requestCounts(service))[SEND]).toBeUndefined();
    expect(notes.getState().notes.find((n) => n.id === meeting.id)).toEqual(meeting);
    expect(ui.getState().currentView).toBe("note");
  });

  it("asks for generated notes first and does not ask to confirm", async () => {
    await signInForTest("plain-user");
    const plain = addNote({ id: "note_1_plain", status: "draft" });

    await expect(sendToKestova(plain.id, deps)).resolves.toBe(false);

    expect(toasts).toEqual(["Generate meeting notes before sending to Kestova"]);
    expect(asked).toEqual([]);
  });

  it.each([
    {
      name: "a meeting still running",
      make: async () =>
        addNote({
          id: await seedMeeting(service, "fail-user", { title: "Live", completed: false }),
          enhancedNote: ENHANCED,
        }),
      toast: "Finish this meeting before sending it.",
    },
    {
      name: "a note that has no meeting on the service",
      make: async () => addNote({ id: "note_2_local", enhancedNote: ENHANCED }),
      toast: "Couldn't send. Please try again.",
    },
    {
      name: "a refusal the service explains",
      make: async () => {
        await forceAnswer(service, {
          path: "/api/v1/meeting-companion/meetings/send",
          status: 400,
          message: "Quota reached",
        });
        return addNote({ id: await seedMeeting(service, "fail-user", { title: "Refused" }), enhancedNote: ENHANCED });
      },
      toast: "Couldn't send. Please try again.",
    },
    {
      name: "a service that cannot be reached",
      make: async () => {
        window.kestovaShell = serviceBackedShell({ apiBase: "http://127.0.0.1:9" }).shell;
        return addNote({ id: "4711", enhancedNote: ENHANCED });
      },
      toast: "Your connection seems unstable. Check it and try again.",
    },
  ])("leaves the note as it was after $name", async ({ make, toast }) => {
    await signInForTest("fail-user");
    const before = await make();

    await expect(sendToKestova(before.id, deps)).resolves.toBe(false);

    expect(toasts).toEqual([toast]);
    expect(notes.getState().notes.find((n) => n.id === before.id)).toEqual(before);
    expect(ui.getState().currentView).toBe("note");
    expect(ui.getState().sendingNoteId).toBeNull();
  });

  it("marks a note sent without a request when no service is configured", async () => {
    delete window.kestovaShell;
    const local = addNote({ id: "note_3_offline", enhancedNote: ENHANCED });

    await expect(sendToKestova(local.id, deps)).resolves.toBe(true);

    expect(notes.getState().notes.find((n) => n.id === local.id)?.status).toBe("sent");
    expect(ui.getState().currentView).toBe("sentSuccess");
    expect((await requestCounts(service))[SEND]).toBeUndefined();
  });

  it("starts no second send while one is running", async () => {
    const meeting = await generatedMeeting("twice-user");
    await forceAnswer(service, { path: "/api/v1/meeting-companion/meetings/send", delayMs: 300, count: 1 });

    const outcomes = await Promise.all([
      sendToKestova(meeting.id, deps),
      new Promise((resolve) => setTimeout(resolve, 50)).then(() => sendToKestova(meeting.id, deps)),
    ]);

    expect(outcomes).toEqual([true, false]);
    expect((await requestCounts(service))[SEND]).toBe(1);
  });
});
