// The controller's queue in front of a scripted engine (a start that connects as long as the test
// wants), with the real notes and companion stores and a recorder of local saves.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { note } from "../notes/notes.fixture";
import { createNotesStore, type NotesStore } from "../notes/notesStore";
import type { MeetingPatch, MeetingUpdateQueue } from "../notes/updateQueue";
import { t } from "../strings/i18n";
import type { LocalRecording, SavedTrack } from "./localRecording";
import { createMeetingCompanionStore, type MeetingCompanionStore } from "./meetingCompanionStore";
import type { ArchivedTrack } from "./trackArchive";
import type { CaptureSettings, StartOptions } from "./transcriptEngine";
import {
  createTranscriptionController,
  type ControllerEngine,
  type RunOptions,
  type SavedStretch,
  type TranscriptionController,
} from "./transcriptionController";
import type { LiveTranscriptCallbacks } from "./transcriptTypes";
import { Waiter } from "./waiter";

/** An engine whose starts connect when the test says so. */
class ScriptedEngine implements ControllerEngine {
  calls: string[] = [];
  callbacks: LiveTranscriptCallbacks[] = [];
  connecting: Waiter<boolean>[] = [];
  meetingId: string | null = null;
  running = false;
  archive: ArchivedTrack[] = [];

  async start(callbacks: LiveTranscriptCallbacks, language = "en-US", options: StartOptions = {}) {
    this.calls.push(`start ${language} resume=${options.resumeMeetingId ?? "-"} systemOnly=${options.systemOnly}`);
    this.callbacks.push(callbacks);
    const connected = new Waiter<boolean>();
    this.connecting.push(connected);
    this.running = await connected.promise;
    if (this.running) this.meetingId = options.resumeMeetingId ?? "m1";
    return this.running;
  }
  pause() {
    this.calls.push("pause");
    this.running = false;
  }
  async stop(note?: string) {
    this.calls.push(`stop ${note ?? "-"}`);
    this.running = false;
    this.meetingId = null;
  }
  notifySystemAudioAttached() {
    this.calls.push("system attached");
  }
  async updateCaptureLanguage(language: string, callbacks?: LiveTranscriptCallbacks) {
    this.calls.push(`language ${language}`);
    if (callbacks) this.callbacks.push(callbacks);
  }
  askQuestion() {
    return this.meetingId !== null;
  }
  getMeetingId() {
    return this.meetingId;
  }
  isTransportConnected() {
    return this.running;
  }
  isRunning() {
    return this.running;
  }
  takeArchiveTracks() {
    const taken = this.archive;
    this.archive = [];
    return taken;
  }
  takeSentTimelines() {
    return {
      mic: [{ startedAt: "2027-01-02T10:00:00.000Z", runs: [{ sent: 0, recorded: 0, length: 16000 }] }],
      system: [],
    };
  }
}

let engine: ScriptedEngine;
let savedStretches: SavedStretch[];
let notes: NotesStore;
let companion: MeetingCompanionStore;
let settings: CaptureSettings;
let configured: boolean;
let pushed: [string, MeetingPatch | "flush"][];
let saves: string[];
let controller: TranscriptionController;

function recorder() {
  const r = { segments: [] as string[], statuses: [] as string[], errors: [] as string[] };
  const callbacks: LiveTranscriptCallbacks = {
    onSegment: (segment) => r.segments.push(segment.text),
    onStatus: (text) => r.statuses.push(text),
    onError: (text) => r.errors.push(text),
  };
  return { ...r, callbacks };
}

const micArchive = (samples: number): ArchivedTrack[] => [
  { track: "mic", chunks: [new Int16Array(samples)], sampleCount: samples },
];

beforeEach(() => {
  vi.stubEnv("VITE_KESTOVA_API_BASE", "http://127.0.0.1:9");
  engine = new ScriptedEngine();
  pushed = [];
  const saveLog: string[] = [];
  saves = saveLog;
  const updateQueue: MeetingUpdateQueue = {
    enqueue: (meetingId, patch) => pushed.push([meetingId, patch]),
    flush: async (meetingId) => {
      pushed.push([meetingId, "flush"]);
      return {} as never;
    },
  };
  notes = createNotesStore({ updateQueue });
  notes.setState({ notes: [note({ id: "note_1", title: "Budget review", myNotes: "ask about Q3" })] });
  notes.getState().openNote("note_1");
  companion = createMeetingCompanionStore();
  settings = { captureMicrophone: true, captureSystemAudio: false };
  configured = true;
  const recording: LocalRecording = {
    handOver: async (meetingId, archive) => {
      saveLog.push(`hand over ${meetingId} ${archive.map((a) => `${a.track}:${a.sampleCount}`).join(",")}`);
    },
    finish: async (meetingId, archive) => {
      saveLog.push(`finish ${meetingId} ${archive.map((a) => `${a.track}:${a.sampleCount}`).join(",")}`);
      return archive.map((a): SavedTrack => ({
        track: a.track,
        path: `/rec/${meetingId}/${a.track}.wav`,
        sizeBytes: 0,
        durationSeconds: 0,
        startSample: 320,
      }));
    },
  };
  savedStretches = [];
  controller = createTranscriptionController({
    engine,
    captureSettings: () => settings,
    isSystemCaptureActive: () => false,
    isServiceConfigured: () => configured,
    notes,
    companion,
    recording,
    onRecordingSaved: (stretch) => savedStretches.push(stretch),
  });
});

afterEach(async () => {
  for (const connecting of engine.connecting) connecting.resolve(false);
  await controller.stop();
  vi.useRealTimers();
  vi.unstubAllEnvs();
  localStorage.clear();
});

async function settle(): Promise<void> {
  for (let i = 0; i < 10; i += 1) await Promise.resolve();
}

/** Starts a run of the first note whose engine connects at once. */
async function startConnected(options: RunOptions = {}): Promise<boolean> {
  const started = controller.start(recorder().callbacks, "en-US", { noteId: "note_1", ...options });
  await settle();
  engine.connecting.at(-1)?.resolve(true);
  return started;
}

describe("the queue", () => {
  it("a pause while a start connects pauses the engine right after the start", async () => {
    const started = controller.start(recorder().callbacks, "en-US", { noteId: "note_1" });
    await settle();
    const paused = controller.pause();
    engine.connecting[0].resolve(true);
    await Promise.all([started, paused]);
    expect(engine.calls).toEqual(["start en-US resume=- systemOnly=false", "pause"]);
  });

  it("a start still waiting in the queue gives up when a pause comes after it", async () => {
    const first = controller.start(recorder().callbacks, "en-US");
    await settle();
    const second = controller.start(recorder().callbacks, "en-US", { resumeMeetingId: "m1" });
    const paused = controller.pause();
    engine.connecting[0].resolve(true);
    expect(await first).toBe(true);
    expect(await second).toBe(false);
    await paused;
    expect(engine.calls).toEqual(["start en-US resume=- systemOnly=false", "pause"]);
  });

  it("a new start ends a live run: paused when it resumes a meeting, stopped otherwise", async () => {
    await startConnected();
    await startConnected({ resumeMeetingId: "m1" });
    await startConnected();
    expect(engine.calls).toEqual([
      "start en-US resume=- systemOnly=false",
      "pause",
      "start en-US resume=m1 systemOnly=false",
      "stop -",
      "start en-US resume=- systemOnly=false",
    ]);
  });

  it.each([
    ["no service address", false, { captureMicrophone: true, captureSystemAudio: false }, "kestovaConnectFailed"],
    ["no track wanted", true, { captureMicrophone: false, captureSystemAudio: false }, "micStreamNotReady"],
  ] as const)("refuses to start with %s", async (_, isConfigured, captureSettings, text) => {
    configured = isConfigured;
    settings = { ...captureSettings };
    const r = recorder();
    expect(await controller.start(r.callbacks, "en-US")).toBe(false);
    expect(r.errors).toEqual([t(`transcriptEngine.${text}`)]);
    expect(engine.calls).toEqual([]);
    expect(controller.isLive()).toBe(false);
  });

  it("leaves the microphone out when only system audio is wanted", async () => {
    settings = { captureMicrophone: false, captureSystemAudio: true };
    void controller.start(recorder().callbacks, "en-US");
    await settle();
    expect(engine.calls).toEqual(["start en-US resume=- systemOnly=true"]);
  });

  it("results of a run that a newer start replaced never reach its caller", async () => {
    const old = recorder();
    const first = controller.start(old.callbacks, "en-US");
    await settle();
    engine.connecting[0].resolve(true);
    await first;
    const current = recorder();
    const second = controller.start(current.callbacks, "en-US", { resumeMeetingId: "m1" });
    await settle();
    engine.connecting[1].resolve(true);
    await second;
    const segment = (text: string) => ({ id: text, text }) as never;
    engine.callbacks[0].onSegment(segment("old run"));
    engine.callbacks[0].onStatus?.("old status");
    engine.callbacks[1].onSegment(segment("new run"));
    expect(old.segments).toEqual([]);
    expect(old.statuses).toEqual([]);
    expect(current.segments).toEqual(["new run"]);
  });
});

describe("binding the meeting to the note", () => {
  async function startAndConfirm(meetingId: string): Promise<void> {
    await startConnected();
    engine.callbacks.at(-1)?.onMeetingStarted?.(meetingId, ["mic"]);
    await settle();
  }

  it("binds a note without a meeting and pushes its title and notes once", async () => {
    await startAndConfirm("m1");
    await startAndConfirm("m1");
    expect(notes.getState().notes[0].tandrelMeetingId).toBe("m1");
    expect(pushed).toEqual([
      ["m1", { title: "Budget review", note: "ask about Q3" }],
      ["m1", "flush"],
    ]);
    expect(companion.getState()).toMatchObject({ meetingId: "m1", sessionStatus: "active" });
  });

  it.each([
    ["a placeholder title and blank notes push nothing", { title: "Untitled", myNotes: "  " }, "m1", []],
    ["a note bound to another meeting stays bound", { tandrelMeetingId: "m0" }, "m0", []],
  ])("%s", async (_, fields, boundTo, expected) => {
    notes.setState({ notes: [note({ id: "note_1", title: "T", myNotes: "", ...fields })] });
    await startAndConfirm("m1");
    expect(notes.getState().notes[0].tandrelMeetingId).toBe(boundTo);
    expect(pushed).toEqual(expected);
  });

  it("binds the note that holds the recording, not the one opened meanwhile, also after a language change", async () => {
    notes.setState({ notes: [note({ id: "note_1", title: "Recorded" }), note({ id: "note_2", title: "Opened" })] });
    const started = controller.start(recorder().callbacks, "en-US", { noteId: "note_1" });
    await settle();
    notes.getState().openNote("note_2");
    engine.connecting[0].resolve(true);
    await started;
    engine.callbacks[0].onMeetingStarted?.("m1", ["mic"]);
    await controller.updateCaptureLanguage(recorder().callbacks, "zh-CN");
    const event = { event_id: "e1", event_type: "decision", payload: { description: "Ship it" } };
    engine.callbacks[1].onMeetingEvents?.("m1", [event]);
    const [recorded, opened] = notes.getState().notes;
    expect([recorded.tandrelMeetingId, recorded.meetingIntelligenceEvents]).toEqual(["m1", [event]]);
    expect([opened.tandrelMeetingId, opened.meetingIntelligenceEvents]).toEqual([undefined, undefined]);
  });

  it("brings live events and agent answers to the note once each", async () => {
    await startAndConfirm("m1");
    const callbacks = engine.callbacks[0];
    const event = { event_id: "e1", event_type: "decision", payload: { description: "Ship it" } };
    callbacks.onMeetingEvents?.("m1", [event, event]);
    callbacks.onMeetingEvents?.("m1", [event]);
    expect(controller.askAgentQuestion("What next?")).toBe(true);
    const answer = { type: "agent.answer" as const, question: "What next?", answer: "Ship", qa_round_id: "q1" };
    callbacks.onAgentAnswer?.(answer);
    callbacks.onAgentAnswer?.(answer);
    const bound = notes.getState().notes[0];
    expect(bound.meetingIntelligenceEvents).toEqual([event]);
    expect(bound.meetingAgentInsights?.map((i) => [i.id, i.question, i.answer])).toEqual([
      ["q1", "What next?", "Ship"],
    ]);
    expect(companion.getState().intelligenceEvents).toEqual([event]);
    expect(companion.getState().agentSessions.map((s) => [s.question, s.status, s.answer])).toEqual([
      ["What next?", "answered", "Ship"],
    ]);
  });
});

describe("the recording of a stretch", () => {
  it("is handed over every 10 s once the meeting is known, and the rest after the pause", async () => {
    vi.useFakeTimers();
    await startConnected();
    engine.archive = micArchive(160000);
    await vi.advanceTimersByTimeAsync(10000);
    engine.archive = micArchive(16000);
    await vi.advanceTimersByTimeAsync(5000);
    await controller.pause();
    await vi.advanceTimersByTimeAsync(0);
    await vi.advanceTimersByTimeAsync(30000);
    expect(saves).toEqual(["hand over m1 mic:160000", "finish m1 mic:16000"]);
  });

  it("is reported with the note it was recorded for and where the service's times lie in it", async () => {
    vi.useFakeTimers();
    await startConnected();
    notes.setState({ notes: [...notes.getState().notes, note({ id: "note_2" })] });
    notes.getState().openNote("note_2");
    engine.archive = micArchive(16000);
    await controller.pause();
    await vi.advanceTimersByTimeAsync(0);
    expect(savedStretches.map((stretch) => [stretch.meetingId, stretch.noteId, stretch.tracks[0].startSample])).toEqual(
      [["m1", "note_1", 320]],
    );
    expect(savedStretches[0].timelines.mic[0].runs).toEqual([{ sent: 0, recorded: 0, length: 16000 }]);
  });

  it("waits in the archive until a meeting is known", async () => {
    vi.useFakeTimers();
    await startConnected();
    engine.meetingId = null;
    engine.archive = micArchive(16000);
    await vi.advanceTimersByTimeAsync(20000);
    expect(saves).toEqual([]);
    await controller.stop("bye");
    await vi.advanceTimersByTimeAsync(0);
    expect(saves).toEqual([]);
  });
});
