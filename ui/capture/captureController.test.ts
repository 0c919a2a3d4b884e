// The capture session controller over a router and an engine whose timing the tests force, with
// the real transcription controller, notes store and capture store.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { t } from "../strings/i18n";
import { captureHarness, deferred, settle, type CaptureHarness } from "./captureController.fixture";
import { isRecordingHeldBy } from "./captureState";
import { LEVEL_UPDATES_PER_SECOND } from "./levelPace";

beforeEach(() => {
  vi.useFakeTimers({ now: new Date("2026-03-02T10:00:00Z") });
});
afterEach(() => {
  vi.useRealTimers();
});

const segment = (id: string, text: string) => ({
  id,
  startTime: 0,
  recordedAt: new Date().toISOString(),
  source: "microphone" as const,
  speaker: "You",
  text,
  isFinal: true,
});

async function recording(h: CaptureHarness, noteId = "note_a") {
  await h.actions.startCaptureForNote(noteId);
  expect(h.store.getState().status).toBe("capturing");
}

describe("starting a recording", () => {
  it("asks, plays the sound, starts both sources and transcription, and begins a capture session", async () => {
    const h = captureHarness();
    await h.actions.startCaptureForNote("note_a");
    expect(h.log).toEqual([
      "permission check",
      "confirm Before you start",
      "start sound",
      "router start mic=true system=true",
      "engine start Multi resume=-",
      "engine system attached",
    ]);
    expect(h.confirms[0]).toMatchObject({
      message: t("capture.startTranscriptConfirmMessage"),
      checkboxLabel: "I have informed all participants",
      confirmLabel: "Start capture",
      cancelLabel: "Cancel",
    });
    const state = h.store.getState();
    const note = h.note();
    expect(state).toMatchObject({
      status: "capturing",
      activeNoteId: "note_a",
      elapsedSeconds: 0,
      startedAt: Date.now(),
      systemAudioActive: true,
      captureMessage: null,
      captureError: null,
    });
    expect(note.status).toBe("capturing");
    expect(note.tandrelMeetingId).toBe("m1");
    expect(note.captureSessions).toHaveLength(1);
    expect(note.captureSessions?.[0]).toMatchObject({ id: state.activeSessionId, status: "active" });
    expect(h.expanded()).toBe(1);
    vi.advanceTimersByTime(3000);
    expect(h.store.getState().elapsedSeconds).toBe(3);
  });

  it("does nothing when record is pressed again while the start is under way", async () => {
    const h = captureHarness();
    const sound = deferred<void>();
    h.holdSound(sound.promise);
    const first = h.actions.startCaptureForNote("note_a");
    await settle();
    expect(h.store.getState().status).toBe("starting");
    await h.actions.startCaptureForNote("note_a");
    sound.resolve();
    await first;
    expect(h.log.filter((line) => line.startsWith("router start"))).toHaveLength(1);
    expect(h.confirms).toHaveLength(1);
    expect(h.store.getState().status).toBe("capturing");
  });

  it("lets a second start supersede the first, which stops silently at its next step", async () => {
    const h = captureHarness({
      notes: [
        { id: "note_a", title: "A" },
        { id: "note_b", title: "B" },
      ],
    });
    const sound = deferred<void>();
    h.holdSound(sound.promise);
    const first = h.actions.startCapture("note_a");
    await settle();
    h.holdSound(null);
    const second = h.actions.startCapture("note_b");
    sound.resolve();
    await Promise.all([first, second]);
    expect(h.log.filter((line) => line.startsWith("router start"))).toHaveLength(1);
    expect(h.store.getState()).toMatchObject({ status: "capturing", activeNoteId: "note_b", captureError: null });
    expect(h.note("note_a").status).toBe("draft");
    expect(h.note("note_a").captureSessions ?? []).toHaveLength(0);
  });

  it.each([
    ["start", "idle", null, null],
    ["resume", "paused", "note_a", "Capture paused."],
  ] as const)("a cancelled confirmation of a %s goes back to %s", async (kind, status, activeNoteId, message) => {
    const h = captureHarness();
    if (kind === "resume") {
      await recording(h);
      await h.actions.pauseCapture();
    }
    h.answers.push(false);
    await (kind === "start" ? h.actions.startCapture("note_a") : h.actions.resumeCapture("note_a"));
    expect(h.store.getState()).toMatchObject({ status, activeNoteId, captureMessage: message });
    expect(h.log.filter((line) => line.startsWith("router start"))).toHaveLength(kind === "start" ? 0 : 1);
  });

  const failures: [string, (h: CaptureHarness) => void, string, boolean][] = [
    [
      "a refused microphone",
      (h) => h.failPermission(new Error(t("capture.micNotFound"))),
      t("capture.micNotFound"),
      false,
    ],
    [
      "both sources off in the settings",
      (h) => h.notes.getState().updateSettings({ captureMicrophone: false, captureSystemAudio: false }),
      t("capture.noAudioSources"),
      false,
    ],
    [
      "a router that cannot open the microphone",
      (h) => {
        h.router.startFailure = new Error("Microphone stream failed.");
      },
      "Microphone stream failed.",
      false,
    ],
    [
      "a service that refuses the meeting with an error",
      (h) => {
        h.engine.nextStart = "error";
      },
      "Kestova Tandrel refused the meeting.",
      true,
    ],
    [
      "a service that never confirms the meeting",
      (h) => {
        h.engine.nextStart = "refused";
      },
      t("transcriptEngine.kestovaConnectFailed"),
      true,
    ],
  ];
  it.each(failures)(
    "fails on %s: error state, the text, the note kept as it was",
    async (_, arrange, text, reachedTranscription) => {
      const h = captureHarness();
      arrange(h);
      await expect(h.actions.startCapture("note_a")).rejects.toThrow(text);
      expect(h.store.getState()).toMatchObject({ status: "error", captureError: text, activeNoteId: "note_a" });
      expect(h.note().status).toBe("draft");
      expect(h.note().captureSessions ?? []).toHaveLength(0);
      expect(h.log.some((line) => line.startsWith("engine stop"))).toBe(false);
      expect(isRecordingHeldBy(h.store.getState())).toBe(false);
      expect(h.log.includes("engine start Multi resume=-")).toBe(reachedTranscription);
    },
  );

  it("shows the router's warnings: the first as a toast and in the message without a microphone, the second as the error", async () => {
    const h = captureHarness();
    h.notes.getState().updateSettings({ captureMicrophone: false });
    h.router.warnings = ["Speakers fell back.", "Second warning."];
    await h.actions.startCapture("note_a");
    expect(h.toasts.map((toast) => toast.message)).toContain("Speakers fell back.");
    expect(h.store.getState()).toMatchObject({
      captureMessage: "Capture started. Speakers fell back.",
      captureError: "Second warning.",
    });
  });

  it("tells the user when the chosen device fell back to the default", async () => {
    const h = captureHarness({
      route: { inputDeviceId: null, outputDeviceId: null, source: "manual", fallbackSources: ["microphone"] },
    });
    await h.actions.startCapture("note_a");
    expect(h.toasts[0].message).toBe(t("capture.audioDeviceFallback"));
  });
});

describe("pause, resume and stop", () => {
  it("pauses with the meeting open, then resumes the same meeting with the clock going on", async () => {
    const h = captureHarness();
    await recording(h);
    const sessionId = h.store.getState().activeSessionId;
    vi.advanceTimersByTime(65_000);
    await h.actions.pauseCapture();
    expect(h.store.getState()).toMatchObject({
      status: "paused",
      elapsedSeconds: 65,
      captureMessage: "Capture paused.",
    });
    expect(h.note().status).toBe("paused");
    expect(h.note().captureSessions?.[0]).toMatchObject({ status: "paused", captureActiveSeconds: 65 });
    expect(h.log).toContain("engine pause m1");
    expect(h.log.some((line) => line.startsWith("engine stop"))).toBe(false);

    vi.advanceTimersByTime(100_000);
    expect(h.store.getState().elapsedSeconds).toBe(65);
    await h.actions.startCaptureForNote("note_a");
    expect(h.log.at(-2)).toBe("engine start Multi resume=m1");
    expect(h.store.getState()).toMatchObject({ status: "capturing", activeSessionId: sessionId, elapsedSeconds: 65 });
    expect(h.note().captureSessions).toHaveLength(1);
    expect(h.note().captureSessions?.[0]).toMatchObject({ status: "active", captureActiveSeconds: 65 });
    vi.advanceTimersByTime(10_000);
    expect(h.store.getState().elapsedSeconds).toBe(75);
  });

  it.each([
    ["a resume", (h: CaptureHarness) => h.actions.pauseCapture().then(() => h.actions.startCaptureForNote("note_a"))],
    ["a language change", (h: CaptureHarness) => h.actions.applyTranscriptLanguageChange()],
  ])("never joins what is heard after %s to the line before it", async (_, restart) => {
    const h = captureHarness();
    await recording(h);
    h.engine.callbacks!.onSegment(segment("seg_1", "the first item is the morning"));
    await restart(h);
    h.engine.callbacks!.onSegment(segment("seg_2", "morning everyone agreed on nine"));
    expect(h.note().transcript.map((line) => line.text)).toEqual([
      "the first item is the morning",
      "morning everyone agreed on nine",
    ]);
  });

  it("stops: the meeting finished with the note's text, the session settled, levels zeroed", async () => {
    const h = captureHarness({ notes: [{ id: "note_a", myNotes: "Budget agreed" }] });
    await recording(h);
    h.router.level("microphone", 0.6);
    vi.advanceTimersByTime(42_000);
    await h.actions.stopCapture();
    expect(h.log).toContain("engine stop m1 note=Budget agreed");
    expect(h.store.getState()).toMatchObject({
      status: "stopped",
      captureMessage: "Capture stopped.",
      captureError: null,
      micLevel: 0,
      systemLevel: 0,
      activeSessionId: null,
    });
    expect(h.note().captureSessions?.[0]).toMatchObject({ status: "completed", captureActiveSeconds: 42 });
    expect(h.note().status).toBe("draft");
    vi.advanceTimersByTime(5000);
    expect(h.store.getState().elapsedSeconds).toBe(42);
  });

  it("ends in the error state when the router cannot stop", async () => {
    const h = captureHarness();
    await recording(h);
    h.router.stopFailure = new Error("stuck");
    await h.actions.stopCapture();
    expect(h.store.getState()).toMatchObject({ status: "error", captureError: t("capture.audioStopFailed") });
  });

  it.each([
    ["stop", (h: CaptureHarness) => h.actions.stopCapture(), t("capture.audioStopFailed")],
    ["pause", (h: CaptureHarness) => h.actions.pauseCapture(), "Device busy."],
  ])("keeps a failed %s's error readable while the stretch's audio is saved", async (_name, end, error) => {
    const saved = deferred<void>();
    const h = captureHarness({
      saveAudio: async (_meetingId, track) => {
        await saved.promise;
        return { path: `/recordings/m1/${track}.wav`, sizeBytes: 32044, startSample: 0 };
      },
    });
    await recording(h);
    h.engine.archive = [{ track: "mic", chunks: [new Int16Array(16000)], sampleCount: 16000 }];
    h.router.stopFailure = new Error("Device busy.");
    await end(h);
    await vi.advanceTimersByTimeAsync(10);
    expect(h.store.getState()).toMatchObject({ captureError: error, transcriptStatus: "Saving mic track (1s)…" });
    saved.resolve();
    await vi.advanceTimersByTimeAsync(10);
    expect(h.toasts.map((toast) => toast.message)).toContain(t("transcriptEngine.localSaveRecorded"));
    expect(h.store.getState().captureError).toBe(error);
  });

  it("shows a failed pause as paused with its text", async () => {
    const h = captureHarness();
    await recording(h);
    h.router.stopFailure = new Error("Device busy.");
    await h.actions.pauseCapture();
    expect(h.store.getState()).toMatchObject({ status: "paused", captureError: "Device busy." });
    expect(h.note().status).toBe("paused");
  });

  it("pauses with a toast when both sources are switched off while recording", async () => {
    const h = captureHarness();
    await recording(h);
    h.notes.getState().updateSettings({ captureMicrophone: false, captureSystemAudio: false });
    await settle();
    expect(h.toasts.map((toast) => toast.message)).toContain("Both audio sources are off. Recording paused.");
    expect(h.store.getState().status).toBe("paused");
  });

  it("follows one source switched off and on again in the settings", async () => {
    const h = captureHarness();
    await recording(h);
    h.log.length = 0;
    for (const change of [
      { captureSystemAudio: false },
      { captureSystemAudio: true },
      { captureMicrophone: false },
      { captureMicrophone: true },
    ]) {
      h.notes.getState().updateSettings(change);
      await settle();
    }
    expect(h.log.filter((line) => line.startsWith("router"))).toEqual([
      "router stop system",
      "router add system force=true",
      "router microphone false",
      "router microphone true",
    ]);
    expect(h.store.getState()).toMatchObject({ status: "capturing", systemAudioActive: true });
  });
});

describe("switching the recording to another note", () => {
  it.each([
    ["a new note", undefined, ["engine pause m1", "engine stop m1 note=-", "engine start Multi resume=-"]],
    ["a note with a service meeting", "m7", ["engine pause m1", "engine pause m1", "engine start Multi resume=m7"]],
  ])("to %s", async (_, meetingId, engineSteps) => {
    const h = captureHarness({
      notes: [
        { id: "note_a", title: "Weekly sync" },
        { id: "note_b", title: "Design review", tandrelMeetingId: meetingId },
      ],
    });
    await recording(h);
    h.log.length = 0;
    await h.actions.startCaptureForNote("note_b");
    expect(h.confirms.at(-2)).toMatchObject({
      title: "Switch recording?",
      message: 'Pause "Weekly sync" and start recording "Design review"?',
      confirmLabel: "Switch",
      cancelLabel: "Not now",
    });
    expect(h.log.filter((line) => line.startsWith("engine") && line !== "engine system attached")).toEqual(engineSteps);
    expect(h.store.getState()).toMatchObject({ status: "capturing", activeNoteId: "note_b" });
    // The first note keeps its status and open session until it is opened again.
    expect(h.note("note_a").status).toBe("capturing");
    expect(h.note("note_a").captureSessions?.[0].status).toBe("active");
  });

  it("keeps recording the first note when the user says not now", async () => {
    const h = captureHarness({ notes: [{ id: "note_a" }, { id: "note_b" }] });
    await recording(h);
    h.answers.push(false);
    await h.actions.startCaptureForNote("note_b");
    expect(h.store.getState()).toMatchObject({ status: "capturing", activeNoteId: "note_a" });
  });

  it("shows a note left recording as paused when it is opened, with its session's time", async () => {
    const h = captureHarness({ notes: [{ id: "note_a" }, { id: "note_b" }] });
    await recording(h);
    vi.advanceTimersByTime(30_000);
    await h.actions.startCaptureForNote("note_b");
    await h.actions.stopCapture();
    h.notes
      .getState()
      .patchCaptureSession("note_a", h.note("note_a").captureSessions![0].id, { captureActiveSeconds: 30 });
    await h.actions.syncForNote("note_a");
    expect(h.store.getState()).toMatchObject({
      status: "paused",
      activeNoteId: "note_a",
      activeSessionId: h.note("note_a").captureSessions![0].id,
      elapsedSeconds: 30,
    });
    expect(h.note("note_a").status).toBe("paused");
  });

  it("keeps the meeting, the lines and a language change with the recording note while another is open", async () => {
    const h = captureHarness({
      notes: [
        { id: "note_a", title: "Recorded" },
        { id: "note_b", title: "Opened" },
      ],
    });
    const sound = deferred<void>();
    h.holdSound(sound.promise);
    const started = h.actions.startCaptureForNote("note_a");
    await settle();
    h.notes.getState().openNote("note_b");
    await h.actions.syncForNote("note_b");
    sound.resolve();
    await started;
    expect([h.note("note_a").tandrelMeetingId, h.note("note_b").tandrelMeetingId]).toEqual(["m1", undefined]);

    h.notes.getState().updateSettings({ defaultLanguage: "中文" });
    await h.actions.applyTranscriptLanguageChange();
    expect(h.log.at(-1)).toBe("engine language 中文");
    h.engine.callbacks?.onSegment(segment("seg_1", "we agreed on the budget"));
    h.engine.callbacks?.onMeetingEvents?.("m1", [
      { event_id: "e1", event_type: "decision", payload: { description: "Ship" } },
    ]);
    expect(h.note("note_a").transcript.map((line) => line.text)).toEqual(["we agreed on the budget"]);
    expect(h.note("note_a").meetingIntelligenceEvents).toHaveLength(1);
    expect([h.note("note_b").transcript, h.note("note_b").meetingIntelligenceEvents]).toEqual([[], undefined]);
  });

  it("leaves a held recording alone when another note is opened, and clears a finished one", async () => {
    const h = captureHarness({ notes: [{ id: "note_a" }, { id: "note_b" }] });
    await recording(h);
    await h.actions.syncForNote("note_b");
    expect(h.store.getState()).toMatchObject({ status: "capturing", activeNoteId: "note_a" });
    await h.actions.stopCapture();
    await h.actions.syncForNote("note_b");
    expect(h.store.getState()).toMatchObject({ status: "idle", activeNoteId: null, captureMessage: null });
  });
});

describe("the router's levels and status texts", () => {
  it("stores the microphone level as it comes and smooths the system level", async () => {
    const h = captureHarness();
    await recording(h);
    h.router.level("microphone", 0.5);
    h.router.level("system", 1);
    h.router.level("system", 1);
    vi.advanceTimersByTime(1000 / LEVEL_UPDATES_PER_SECOND);
    expect(h.store.getState().micLevel).toBe(0.5);
    expect(h.store.getState().systemLevel).toBeCloseTo(0.4375);
  });

  it("writes levels at most 15 times a second, the latest of each source, and none once stopped", async () => {
    const h = captureHarness();
    await recording(h);
    let writes = 0;
    const unsubscribe = h.store.subscribe((state, previous) => {
      if (state.micLevel !== previous.micLevel || state.systemLevel !== previous.systemLevel) writes += 1;
    });
    // One second of a 60 Hz analyser loop on the microphone and 85 ms blocks of system audio.
    for (let ms = 0; ms < 1000; ms += 1) {
      if (ms % 16 === 0) h.router.level("microphone", (ms % 100) / 100);
      if (ms % 85 === 0) h.router.level("system", 1);
      vi.advanceTimersByTime(1);
    }
    vi.advanceTimersByTime(100);
    unsubscribe();
    expect(writes).toBeGreaterThanOrEqual(10);
    expect(writes).toBeLessThanOrEqual(LEVEL_UPDATES_PER_SECOND + 1);
    expect(h.store.getState().micLevel).toBe(0.92);
    // twelve system blocks of 1, each kept at a quarter however the writes fell
    expect(h.store.getState().systemLevel).toBeCloseTo(1 - 0.75 ** 12);

    // timers that run late (a hidden page's) leave the pace to the events
    const late = vi
      .spyOn(globalThis, "setTimeout")
      .mockImplementation(() => 0 as unknown as ReturnType<typeof setTimeout>);
    writes = 0;
    const counting = h.store.subscribe((state, previous) => {
      if (state.micLevel !== previous.micLevel) writes += 1;
    });
    for (let ms = 0; ms < 1000; ms += 85) {
      h.router.level("microphone", 0.5 + (ms % 2) / 10);
      vi.setSystemTime(Date.now() + 40);
      h.router.level("system", 0.5);
      vi.setSystemTime(Date.now() + 45);
    }
    counting();
    late.mockRestore();
    expect(writes).toBeGreaterThanOrEqual(10);

    h.router.level("microphone", 0.3);
    h.router.level("microphone", 0.6);
    await h.actions.stopCapture();
    vi.advanceTimersByTime(100);
    expect(h.store.getState()).toMatchObject({ micLevel: 0, systemLevel: 0 });
  });

  it.each([
    ["WASAPI system audio capture started", { systemAudioActive: true, captureMessage: null, captureError: null }],
    [
      "Loopback receiving silence",
      { systemAudioActive: true, captureMessage: "Loopback receiving silence", captureError: null },
    ],
    ["Failed to start loopback stream", { systemAudioActive: false, captureError: "Failed to start loopback stream" }],
    ["Output switched to Speakers", { captureMessage: "System: Output switched to Speakers" }],
  ])("%s", async (text, expected) => {
    const h = captureHarness();
    await recording(h);
    h.store.setState({ captureError: "earlier", captureMessage: "earlier" });
    h.router.status(text);
    expect(h.store.getState()).toMatchObject(expected);
  });
});

describe("transcription status and errors", () => {
  it("shows statuses, skips model loading, and toasts a connection loss once per outage and 45 s", async () => {
    const h = captureHarness();
    await recording(h);
    const callbacks = h.engine.callbacks!;
    const lost = "Kestova Tandrel disconnected, buffering audio…";
    h.store.setState({ captureError: "old" });
    callbacks.onStatus?.("Loading speech model 40%");
    expect(h.store.getState().captureError).toBe("old");
    callbacks.onStatus?.(lost);
    callbacks.onStatus?.("Reconnecting to Kestova Tandrel (attempt 1)…");
    expect(h.store.getState()).toMatchObject({
      transcriptStatus: "Reconnecting to Kestova Tandrel (attempt 1)…",
      captureError: null,
    });
    const lossToasts = () => h.toasts.filter((toast) => toast.message === t("capture.transcriptConnectionLost"));
    expect(lossToasts()).toHaveLength(1);
    expect(lossToasts()[0].options).toEqual({ placement: "center", durationMs: 5000 });
    callbacks.onStatus?.("Reconnected to Kestova Tandrel (meeting m1)");
    callbacks.onStatus?.(lost);
    expect(lossToasts()).toHaveLength(1);
    vi.advanceTimersByTime(45_000);
    callbacks.onStatus?.("Reconnected to Kestova Tandrel (meeting m1)");
    callbacks.onStatus?.(lost);
    expect(lossToasts()).toHaveLength(2);
  });

  it.each([
    ["Could not restore transcription after 8 attempts.", "reconnect_exhausted", true],
    ["ASR reconnect failed", "asr_reconnect_failed", true],
    ["Permission denied by the service", "reconnect_exhausted", false],
    ["Socket closed", undefined, false],
  ])("error %s (%s): shown, toast %s", async (text, code, toasted) => {
    const h = captureHarness();
    await recording(h);
    h.engine.callbacks!.onError?.(text, code);
    expect(h.store.getState().captureError).toBe(text);
    expect(h.toasts.some((toast) => toast.message === text)).toBe(toasted);
  });

  it("merges segments into the recording note", async () => {
    const h = captureHarness();
    await recording(h);
    h.engine.callbacks!.onSegment(segment("seg_1", "hello there"));
    expect(h.note().transcript.map((line) => line.text)).toEqual(["hello there"]);
  });
});
