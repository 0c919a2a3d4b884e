// Note generation against the reference service: a scripted meeting recorded into a note through
// the live transcript engine (its live events fill the enhanced note), then generated with three
// templates; a failing, a slow and an expired answer.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { captureStore, initialCaptureState } from "../capture/captureState";
import { notesStore } from "../notes/notesStore";
import { note as makeNote } from "../notes/notes.fixture";
import type { Note } from "../notes/noteTypes";
import { meetingListStatus, startMeetingListSync } from "../notes/meetingListSync";
import { openNoteFromService } from "../notes/openNote";
import { startEnhancedSaving } from "../noteContent/enhancedSaving";
import { authStore } from "../service/authStore";
import { listTemplateOutputs, updateTemplateOutput } from "../service/outputsClient";
import { setToastSink } from "../service/toastSink";
import { uiStore } from "../window/uiStore";
import { t } from "../strings/i18n";
import { createPcmFeed, voicedBlock, type PcmFeed } from "../test-support/pcmFeed";
import { useNodeWebSocket } from "../test-support/nodeWebSocket";
import type { ReferenceService } from "../test-support/referenceService";
import { startScriptedService } from "../test-support/scriptedService";
import { serviceBackedShell } from "../test-support/serviceBackedShell";
import { forceAnswer, requestCounts, seedMeeting } from "../test-support/serviceTestHooks";
import { signInForTest } from "../test-support/testSignIn";
import { findBuiltinTemplate } from "../templates/catalogue";
import { bindCallbacksToNote } from "../transcription/meetingBinding";
import { createMeetingCompanionStore } from "../transcription/meetingCompanionStore";
import { TranscriptEngine } from "../transcription/transcriptEngine";
import { generationView, noteGeneration, startNoteGeneration } from "./generation";
import { generationState } from "./generationState";

const MIC = [
  "Good morning everyone let us review the launch plan",
  "We decided to ship the release on Monday",
  "I will send the rollout checklist by Friday",
  "We decided to ship the release on Monday",
];
const SYSTEM = [
  "There is a risk that the vendor delays the certificate renewal",
  "Who owns the customer announcement?",
];
const SCRIPT = { tracks: { mic: MIC.map((text) => ({ text })), system: SYSTEM.map((text) => ({ text })) } };
const MY_NOTES = "Check the launch budget";
/** What generation may draw from: the transcript and the user's notes. */
const SPOKEN = [MY_NOTES, ...MIC, ...SYSTEM].join(" ");
const GENERATE = "/api/v1/meeting-companion/meetings/template/generate";
const WAIT = { timeout: 15000, interval: 25 };

let service: ReferenceService;
let notices: string[];
let stopGeneration: () => void;
let users = 0;
let username: string;

beforeAll(async () => {
  service = await startScriptedService(SCRIPT);
});

afterAll(() => service.stop());

beforeEach(async () => {
  useNodeWebSocket();
  window.kestovaShell = serviceBackedShell({ apiBase: service.baseUrl }).shell;
  await fetch(`${service.baseUrl}/dev/faults`, { method: "DELETE" });
  await fetch(`${service.baseUrl}/dev/stats`, { method: "DELETE" });
  notices = [];
  setToastSink((message) => notices.push(message));
  users += 1;
  username = `generation-user-${users}`;
  await signInForTest(username);
  notesStore.setState({ notes: [], activeNoteId: null });
  captureStore.setState(initialCaptureState());
  uiStore.setState({ toastMessage: null, noteViewMode: "my_notes" });
  stopGeneration = startNoteGeneration();
});

afterEach(() => {
  stopGeneration();
  setToastSink(null);
  delete window.kestovaShell;
  localStorage.clear();
  authStore.setState({ session: null });
});

const current = (id: string): Note => notesStore.getState().notes.find((note) => note.id === id)!;
const noStop = async () => {};

/** Records the script into a new local note through the engine; the note's id and the meeting's. */
async function recordScriptedMeeting(feed: PcmFeed): Promise<{ noteId: string; meetingId: string }> {
  const noteId = notesStore.getState().createNote({ title: "Launch review" });
  notesStore.getState().updateNote(noteId, { myNotes: MY_NOTES });
  const engine = new TranscriptEngine({
    pcm: feed.source,
    captureSettings: () => ({ captureMicrophone: true, captureSystemAudio: true }),
  });
  feed.systemActive = true;
  const callbacks = bindCallbacksToNote(
    { onSegment: (segment) => notesStore.getState().upsertTranscriptSegment(noteId, segment) },
    noteId,
    { notes: notesStore, companion: createMeetingCompanionStore(), isEngineRunning: () => engine.isRunning() },
  );
  await expect(engine.start(callbacks, "English")).resolves.toBe(true);
  const words = (lines: string[]) => lines.join(" ").split(" ").length;
  for (let i = 0; i < words(MIC); i += 1) feed.push(voicedBlock(), 16000, "microphone");
  for (let i = 0; i < words(SYSTEM); i += 1) feed.push(voicedBlock(), 16000, "system");
  await vi.waitFor(() => expect(current(noteId).enhancedNote?.openQuestions.length).toBeGreaterThan(0), WAIT);
  const decisions = () => (current(noteId).meetingIntelligenceEvents ?? []).filter((e) => e.event_type === "decision");
  await vi.waitFor(() => expect(decisions()).toHaveLength(2), WAIT);
  await engine.stop(current(noteId).myNotes);
  return { noteId, meetingId: current(noteId).tandrelMeetingId! };
}

describe("a scripted meeting", () => {
  it("fills the enhanced note live, each text once, and is generated with three templates from its transcript", async () => {
    const { noteId, meetingId } = await recordScriptedMeeting(createPcmFeed());
    const live = current(noteId).enhancedNote!;
    expect(live.summary).toMatch(/^Live meeting intelligence — /);
    // Finals come as sentences: the recogniser's words with an end mark.
    expect(live.decisions).toEqual(["Decision: We decided to ship the release on Monday."]);
    expect(live.actionItems.map((item) => [item.text, item.dueDate])).toEqual([
      ["Action item: I will send the rollout checklist by Friday.", "Friday"],
    ]);
    expect(live.openQuestions).toEqual(["Open question: Who owns the customer announcement?"]);

    for (const templateId of ["general", "project_sync", "stand_up"]) {
      const result = await noteGeneration.applyTemplate(noteId, templateId);
      expect([templateId, result]).toEqual([templateId, "generated"]);
      const note = current(noteId);
      expect(note).toMatchObject({ status: "enhanced", enhanceStatus: "idle", lastEnhancedTemplateId: templateId });
      const { items } = await listTemplateOutputs(meetingId, templateId, 20);
      const output = items.at(-1)!;
      const template = findBuiltinTemplate(templateId)!;
      expect(output.sections?.map((section) => section.section_id)).toEqual(template.sections.map((s) => s.id));
      for (const section of output.sections ?? []) {
        expect(section.content.trim(), `${templateId}/${section.section_id}`).not.toBe("");
        const entries = section.content.split("\n").filter((line) => line.startsWith("- "));
        for (const entry of entries) {
          expect(SPOKEN).toContain(
            entry
              .slice(2)
              .replace(/ \([^)]*\)$/, "")
              .replace(/[.?]$/, ""),
          );
        }
      }
      expect(note.templateOutputMarkdown).toBe(output.markdown?.trim());
    }
    const generated = (await requestCounts(service))[`POST ${GENERATE}`];
    expect(generated).toBe(3);

    expect(await noteGeneration.applyTemplate(noteId, "general")).toBe("restore");
    expect((await requestCounts(service))[`POST ${GENERATE}`]).toBe(3);
    expect(current(noteId).templateOutputMarkdown).toMatch(/## Key Points/);

    await noteGeneration.chooseOutputLanguage(noteId, "zh");
    expect(current(noteId)).toMatchObject({ enhancedOutputLanguage: "zh", lastEnhancedTemplateId: "general" });
    expect(current(noteId).templateOutputMarkdown).toMatch(/## 要点/);
  }, 60000);
});

describe("the button against the service's answers", () => {
  async function seededNote(): Promise<string> {
    const meetingId = await seedMeeting(service, username, {
      title: "Budget call",
      transcript: [{ text: "We decided to cut the travel budget." }, { text: "Ana will update the sheet by Monday." }],
    });
    notesStore.getState().upsertNote(makeNote({ id: meetingId, status: "enhanced", ownerUserId: username }));
    return meetingId;
  }

  it.each([
    ["a refusal in words", 422, "The meeting cannot be generated", t("note.couldNotEnhance")],
    ["a technical failure", 502, "upstream request timed out", t("common.checkNetworkRetry")],
  ])("keeps the note and offers a retry after %s", async (_name, status, message, shown) => {
    const noteId = await seededNote();
    await forceAnswer(service, { path: GENERATE, status, message, count: 1 });
    await noteGeneration.pressEnhancedButton(noteId, noStop);
    expect(current(noteId)).toMatchObject({ status: "enhanced", enhanceStatus: "failed" });
    expect(generationState(current(noteId))).toBe("failed");
    expect(uiStore.getState().toastMessage).toBe(shown);

    await noteGeneration.pressEnhancedButton(noteId, noStop);
    expect(generationState(current(noteId))).toBe("view");
    expect(current(noteId).enhancedNote?.decisions).toEqual(["We decided to cut the travel budget."]);
  });

  it("shows the note as being generated while a slow answer is awaited", async () => {
    const noteId = await seededNote();
    await forceAnswer(service, { path: GENERATE, delayMs: 1500, count: 1 });
    const pressed = noteGeneration.pressEnhancedButton(noteId, noStop);
    await vi.waitFor(() => expect(current(noteId).status).toBe("processing"), WAIT);
    expect(generationState(current(noteId))).toBe("generating");
    expect(generationView.store.getState().enhancingNoteIds).toEqual([noteId]);
    expect(uiStore.getState().noteViewMode).toBe("enhanced");
    await noteGeneration.pressEnhancedButton(noteId, noStop);
    await pressed;
    expect(generationState(current(noteId))).toBe("view");
    expect((await requestCounts(service))[`POST ${GENERATE}`]).toBe(1);
  });

  it("signs out on an expired sign-in, without the generation notice", async () => {
    const noteId = await seededNote();
    await forceAnswer(service, { path: GENERATE, status: 401, message: "Token has expired", count: 1 });
    await noteGeneration.pressEnhancedButton(noteId, noStop);
    expect(authStore.getState().session).toBeNull();
    expect(notices).toEqual([t("login.sessionExpired")]);
    expect(uiStore.getState().toastMessage).not.toBe(t("note.couldNotEnhance"));
    expect(current(noteId).enhanceStatus).toBe("failed");
  });
});

describe("an edited enhanced note seen again", () => {
  const generated = async () => (await requestCounts(service))[`POST ${GENERATE}`] ?? 0;

  /** A meeting generated in English and then in Chinese, whose Chinese output the user edited. */
  async function editedChineseNote(): Promise<{ meetingId: string; edited: string; english: string }> {
    const meetingId = await seedMeeting(service, username, {
      title: "Budget call",
      transcript: [{ text: "We decided to cut the travel budget." }, { text: "Ana will update the sheet by Monday." }],
    });
    await openNoteFromService(meetingId, notesStore);
    // The lines kept live differ from the service's transcript (here one was merged away).
    notesStore.getState().updateNote(meetingId, { transcript: current(meetingId).transcript.slice(0, 1) });
    await noteGeneration.pressEnhancedButton(meetingId, noStop);
    const english = current(meetingId).templateOutputMarkdown!;
    await noteGeneration.chooseOutputLanguage(meetingId, "zh");
    expect(current(meetingId)).toMatchObject({ enhancedOutputLanguage: "zh", enhanceStatus: "idle" });
    const edited = `${current(meetingId).templateOutputMarkdown}\n\n- Ana 周一更新表格`;
    const saving = startEnhancedSaving({
      notes: notesStore,
      noteId: meetingId,
      savedMarkdown: current(meetingId).templateOutputMarkdown!,
      updateOutput: updateTemplateOutput,
      toast: (message) => notices.push(message),
      onStatus: () => {},
    });
    saving.change(edited);
    await saving.save();
    return { meetingId, edited, english };
  }

  /** Signs in again (or on another device), lists the meetings and opens the note as the note page does. */
  async function openAfterSignIn(meetingId: string, keepNotes: boolean): Promise<Note> {
    authStore.getState().logout();
    if (!keepNotes) notesStore.setState({ notes: [], activeNoteId: null });
    if (!notesStore.getState().hydrated) await notesStore.getState().hydrate();
    await signInForTest(username);
    const stopSync = startMeetingListSync({ store: notesStore, restoreDrafts: true, captureNoteId: () => null });
    try {
      await vi.waitFor(() => {
        expect(meetingListStatus.getState().loading).toBe(false);
        expect(notesStore.getState().notes.some((note) => note.id === meetingId)).toBe(true);
      }, WAIT);
    } finally {
      stopSync();
    }
    await openNoteFromService(meetingId, notesStore);
    noteGeneration.noteShown(meetingId);
    await noteGeneration.followOutputLanguage(meetingId);
    return current(meetingId);
  }

  it.each([
    ["after signing out and in again", true],
    ["on another device or after a restart", false],
  ])(
    "shows its last edited output %s, and switching languages shows stored outputs without generating",
    async (_, keepNotes) => {
      const { meetingId, edited, english } = await editedChineseNote();
      const before = await generated();

      const shown = await openAfterSignIn(meetingId, keepNotes);
      expect(shown.templateOutputMarkdown).toBe(edited.trim());
      expect(shown.enhancedOutputLanguage).toBe("zh");
      expect(generationState(shown)).toBe("view");

      await noteGeneration.chooseOutputLanguage(meetingId, "en");
      expect(current(meetingId)).toMatchObject({ templateOutputMarkdown: english, enhancedOutputLanguage: "en" });
      await noteGeneration.chooseOutputLanguage(meetingId, "zh");
      expect(current(meetingId)).toMatchObject({ templateOutputMarkdown: edited.trim(), enhancedOutputLanguage: "zh" });
      expect(await generated()).toBe(before);
      expect(generationState(current(meetingId))).toBe("view");
    },
    30000,
  );
});
