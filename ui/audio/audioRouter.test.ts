import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createAudioRouter, type AudioRouter } from "./audioRouter";
import {
  deferred,
  endRouterTest,
  fakePlatform,
  FakeStream,
  FakeTrack,
  installFakeShell,
  nameError,
  tone,
  type FakePlatform,
  type FakeShell,
} from "./audioRouter.fixture";
import type { AudioSourceName, HealthSnapshot, ManualRoute, StatusEvent } from "./audioTypes";
import { AUDIO_PREFERENCE_CHANGED_EVENT } from "./audioPreferences";

const T0 = 1_700_000_000_000;
const FIRST_SYSTEM_GENERATION = 500_000_000_000;

let shell: FakeShell;
let fake: FakePlatform;
let router: AudioRouter;
let traces: string[];
let manualRoute: ManualRoute | null;

interface Received {
  blocks: Array<{ samples: Float32Array; rate: number; source: AudioSourceName }>;
  statuses: StatusEvent[];
  levels: Array<{ source: AudioSourceName; level: number }>;
  health: HealthSnapshot[];
}

function listenAll(): Received {
  const received: Received = { blocks: [], statuses: [], levels: [], health: [] };
  router.onPcmData((samples, rate, source) => received.blocks.push({ samples, rate, source }));
  router.onStatus((event) => received.statuses.push(event));
  router.onLevel((event) => received.levels.push(event));
  router.onHealth((health) => received.health.push(health));
  return received;
}

function makeRouter(): AudioRouter {
  return createAudioRouter({
    platform: fake.platform,
    trace: (tag, text) => traces.push(`${tag} ${text}`),
    random: () => 0.5,
    manualRoute: async () => manualRoute,
  });
}

function systemPcm(generation: number, samples: unknown = [0.5, -0.5], sampleRate = 44100): void {
  shell.fire("system-audio-pcm", { samples, sample_rate: sampleRate, capture_generation: generation });
}

function systemStatus(fields: Record<string, unknown>): void {
  shell.fire("audio-capture-status", {
    source: "system",
    capture_generation: router.getHealth().system.generation,
    ...fields,
  });
}

const settle = () => vi.advanceTimersByTimeAsync(0);
const states = () => ({ microphone: router.getHealth().microphone.state, system: router.getHealth().system.state });

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(T0);
  shell = installFakeShell();
  fake = fakePlatform();
  traces = [];
  manualRoute = null;
  router = makeRouter();
});

afterEach(() => endRouterTest(router));

describe("operation chain", () => {
  it("runs a later operation only after an earlier one failed", async () => {
    const answer = deferred<FakeStream>();
    fake.media.queueUserMedia(() => answer.promise);
    const started = router.start({ captureMicrophone: true, captureSystem: false });
    const added = router.addSystemCapture({});
    await settle();
    expect(shell.commands("start_system_audio_capture")).toHaveLength(0);
    answer.reject(nameError("NotReadableError", "Could not start audio source"));
    await expect(started).rejects.toThrow("Could not start audio source");
    await added;
    expect(shell.commands("start_system_audio_capture")).toHaveLength(1);
    expect(states()).toEqual({ microphone: "failed", system: "running" });
  });
});

describe("start", () => {
  it("refuses to start without a source and opens nothing", async () => {
    await expect(router.start({ captureMicrophone: false, captureSystem: false })).rejects.toThrow(
      "Turn on microphone or system audio capture to start recording.",
    );
    expect(fake.media.getUserMedia).not.toHaveBeenCalled();
    expect(shell.commands("start_system_audio_capture")).toHaveLength(0);
    expect(states()).toEqual({ microphone: "disabled", system: "disabled" });
  });

  it("delivers both sources' blocks tagged with their source and rate", async () => {
    const received = listenAll();
    const result = await router.start({ captureMicrophone: true, captureSystem: true });
    expect(result).toEqual({ micStarted: true, systemStarted: true, warnings: [] });
    expect(states()).toEqual({ microphone: "running", system: "running" });
    expect(fake.media.userMediaRequests[0]).toEqual({
      audio: { echoCancellation: true, noiseSuppression: false, autoGainControl: true },
    });
    const generation = router.getHealth().system.generation;
    expect(shell.commands("start_system_audio_capture")).toEqual([
      { outputDeviceId: null, captureGeneration: generation },
    ]);

    const mic = tone(4096, 0.1);
    fake.openContext()!.feed(mic);
    systemPcm(generation, [0.5, -0.5, 0.5, -0.5], 44100);

    expect(received.blocks.map(({ rate, source, samples }) => ({ rate, source, length: samples.length }))).toEqual([
      { rate: 48000, source: "microphone", length: 4096 },
      { rate: 44100, source: "system", length: 4 },
    ]);
    expect(received.levels).toEqual([
      { source: "microphone", level: expect.closeTo(8 * 0.1 * Math.SQRT1_2, 2) },
      { source: "system", level: 1 },
    ]);
    const health = router.getHealth();
    expect(health.microphone).toMatchObject({ samples: 4096, sampleRate: 48000, lastPcmAt: T0, lastSignalAt: T0 });
    expect(health.system).toMatchObject({ samples: 4, sampleRate: 44100 });
    expect(router.getSystemSampleRate()).toBe(44100);
    expect(router.getMicrophoneSampleRate()).toBe(48000);
  });

  it("takes system samples as the shell's Float32Array or as numbers, and nothing else", async () => {
    const received = listenAll();
    await router.start({ captureMicrophone: false, captureSystem: true });
    const generation = router.getHealth().system.generation;
    const fromShell = new Float32Array([0.25, -0.75, 1]);
    for (const samples of [fromShell, [0.25, -0.75, 1], "0.25,-0.75,1", { 0: 0.25, length: 1 }, null]) {
      systemPcm(generation, samples, 48000);
    }
    expect(received.blocks.map((block) => Array.from(block.samples))).toEqual([
      [0.25, -0.75, 1],
      [0.25, -0.75, 1],
    ]);
    expect(received.blocks.every((block) => block.samples instanceof Float32Array)).toBe(true);
  });

  it("drops system blocks of an earlier generation and blocks after the source closed", async () => {
    const received = listenAll();
    await router.start({ captureMicrophone: false, captureSystem: true });
    const first = router.getHealth().system.generation;
    await router.addSystemCapture({ forcePrompt: true });
    const second = router.getHealth().system.generation;
    expect(second).toBeGreaterThan(first);
    expect(shell.commands("start_system_audio_capture").map((args) => args.captureGeneration)).toEqual([first, second]);

    systemPcm(first);
    systemPcm(second);
    systemPcm(second + 1);
    expect(received.blocks).toHaveLength(1);

    await router.stopSystemCaptureOnly();
    systemPcm(second);
    expect(received.blocks).toHaveLength(1);
    expect(states().system).toBe("disabled");
  });

  it("starts system generations from a random offset and microphone generations from 0", async () => {
    await router.start({ captureMicrophone: true, captureSystem: true });
    const health = router.getHealth();
    expect(health.microphone.generation).toBeLessThan(10);
    expect(health.system.generation).toBeGreaterThan(FIRST_SYSTEM_GENERATION);
    expect(health.system.generation).toBeLessThan(FIRST_SYSTEM_GENERATION + 10);
  });

  it("opens the default microphone when the requested one is gone, with a warning", async () => {
    fake.media.queueUserMedia(() => Promise.reject(nameError("OverconstrainedError")));
    const result = await router.start({ captureMicrophone: true, captureSystem: false, inputDeviceId: "usb-mic" });
    expect(fake.media.userMediaRequests).toEqual([
      { audio: expect.objectContaining({ deviceId: { exact: "usb-mic" } }) },
      { audio: expect.not.objectContaining({ deviceId: expect.anything() }) },
    ]);
    expect(result.warnings).toEqual([
      "The selected audio device is unavailable. Trying the system default for this recording.",
    ]);
    expect(traces).toContain("microphone-routing system-default-fallback");
  });

  it("captures the default output when the requested one is not found or ambiguous", async () => {
    for (const refusal of ["Output device not found.", "Output device is ambiguous; choose system default."]) {
      shell.calls.length = 0;
      let first = true;
      shell.answer("start_system_audio_capture", () => {
        if (!first) return null;
        first = false;
        throw refusal;
      });
      const received = listenAll();
      const result = await router.start({ captureMicrophone: false, captureSystem: true, outputDeviceId: "hdmi" });
      expect(shell.commands("start_system_audio_capture").map((args) => args.outputDeviceId)).toEqual(["hdmi", null]);
      expect(result.warnings).toHaveLength(1);
      expect(received.statuses.map((status) => status.message)).toContain(
        "The selected audio device is unavailable. Trying the system default for this recording.",
      );
    }
  });

  it("closes the microphone when system audio fails to start, and marks each source", async () => {
    const cases: Array<[string, string, string]> = [
      [
        "Failed to build PulseAudio loopback stream: busy",
        "Failed to build PulseAudio loopback stream: busy",
        "failed",
      ],
      [
        "Access denied by the privacy settings",
        'Screen Recording permission is required for native system audio. Enable Kestova Penvale in System Settings, restart the app, then tap "Connect system audio" again.',
        "blocked",
      ],
      ["", "Could not share system audio", "failed"],
    ];
    for (const [refusal, shown, state] of cases) {
      shell.answer("start_system_audio_capture", () => {
        throw refusal;
      });
      await expect(router.start({ captureMicrophone: true, captureSystem: true })).rejects.toThrow(shown);
      expect(fake.media.liveTracks()).toEqual([]);
      expect(router.getHealth().system).toMatchObject({ state, reason: "start-failed" });
      expect(router.getHealth().microphone).toMatchObject({ state: "disabled", reason: "start-failed" });
    }
  });

  it("blocks the microphone when the page may not use it", async () => {
    fake.media.queueUserMedia(() => Promise.reject(nameError("NotAllowedError", "Permission denied")));
    await expect(router.start({ captureMicrophone: true, captureSystem: true })).rejects.toThrow("Permission denied");
    expect(router.getHealth().microphone).toMatchObject({ state: "blocked", reason: "start-failed" });
    expect(shell.commands("start_system_audio_capture")).toHaveLength(0);
  });
});

describe("sessions and cancellation", () => {
  it("cancelPendingOperations aborts a start waiting for the microphone and the work queued behind it", async () => {
    const answer = deferred<FakeStream>();
    fake.media.queueUserMedia(() => answer.promise);
    const started = router.start({ captureMicrophone: true, captureSystem: true });
    const added = router.addSystemCapture({});
    await settle();
    const session = router.getSessionId();
    router.cancelPendingOperations();
    expect(router.getSessionId()).toBe(session + 1);
    expect(router.hasRequestedSources()).toBe(false);
    const track = new FakeTrack("audio");
    answer.resolve(new FakeStream([track]));
    await expect(started).rejects.toMatchObject({ name: "AbortError", message: "Microphone request cancelled" });
    await expect(added).rejects.toMatchObject({ name: "AbortError", message: "Audio operation cancelled" });
    expect(track.stopped).toBe(true);
    expect(shell.commands("start_system_audio_capture")).toHaveLength(0);
  });

  it("stop right after start leaves both sources disabled and no stream open", async () => {
    const answer = deferred<FakeStream>();
    fake.media.queueUserMedia(() => answer.promise);
    const started = router.start({ captureMicrophone: true, captureSystem: true }).catch((error) => error);
    await settle();
    const stopped = router.stop();
    answer.resolve(new FakeStream([new FakeTrack("audio")]));
    expect(await started).toMatchObject({ name: "AbortError", message: "Microphone request cancelled" });
    await stopped;
    expect(states()).toEqual({ microphone: "disabled", system: "disabled" });
    expect(fake.media.liveTracks()).toEqual([]);
    expect(shell.commands("start_system_audio_capture")).toHaveLength(0);
  });

  it("stop before the queued start ran cancels the start", async () => {
    const started = router.start({ captureMicrophone: true, captureSystem: true });
    await router.stop();
    await expect(started).rejects.toMatchObject({ name: "AbortError", message: "Audio operation cancelled" });
    expect(fake.media.getUserMedia).not.toHaveBeenCalled();
    expect(states()).toEqual({ microphone: "disabled", system: "disabled" });
  });

  it("switching the microphone off stops its tracks at once and its blocks are no longer delivered", async () => {
    const received = listenAll();
    await router.start({ captureMicrophone: true, captureSystem: true });
    const context = fake.openContext()!;
    const switchedOff = router.setMicrophoneEnabled(false);
    expect(fake.media.liveTracks()).toEqual([]);
    context.feed(tone(4096, 0.2));
    await switchedOff;
    expect(received.blocks).toEqual([]);
    expect(states()).toEqual({ microphone: "disabled", system: "running" });
    expect(context.closed).toBe(true);

    await router.setMicrophoneEnabled(true, null);
    fake.openContext()!.feed(tone(4096, 0.2));
    expect(received.blocks.map((block) => block.source)).toEqual(["microphone"]);
  });
});

describe("health", () => {
  it("announces state changes and the first block, and measures outages", async () => {
    const received = listenAll();
    await router.start({ captureMicrophone: true, captureSystem: false });
    expect(received.health.map((health) => health.microphone.state)).toEqual(["starting", "running"]);
    fake.openContext()!.feed(tone(4096, 0.001));
    fake.openContext()!.feed(tone(4096, 0.001));
    expect(received.health).toHaveLength(3);
    expect(router.getHealth().microphone).toMatchObject({ samples: 8192, lastSignalAt: 0, lastPcmAt: T0 });

    vi.setSystemTime(T0 + 500);
    fake.media.liveTracks()[0].end();
    expect(router.getHealth().microphone).toMatchObject({
      state: "recovering",
      reason: "track-ended",
      gapStartedAt: T0 + 500,
    });
    vi.setSystemTime(T0 + 800);
    await settle();
    expect(router.getHealth().microphone).toMatchObject({ state: "running", gapStartedAt: null, startedAt: T0 + 800 });
    expect(traces).toEqual(
      expect.arrayContaining([
        "audio-microphone state=recovering reason=track-ended",
        "audio-microphone recovery-started reason=track-ended",
        "audio-microphone gap-ended durationMs=300",
        "audio-microphone recovery-succeeded",
      ]),
    );
  });

  it("returns copies that the caller cannot change", async () => {
    await router.start({ captureMicrophone: true, captureSystem: false });
    router.getHealth().microphone.state = "failed";
    expect(router.getHealth().microphone.state).toBe("running");
  });
});

describe("recovery", () => {
  it("after a track ends, the microphone is reopened and blocks flow again", async () => {
    const received = listenAll();
    await router.start({ captureMicrophone: true, captureSystem: false });
    const before = fake.openContext()!;
    fake.media.liveTracks()[0].end();
    await settle();
    expect(before.closed).toBe(true);
    expect(fake.media.getUserMedia).toHaveBeenCalledTimes(2);
    before.feed(tone(4096, 0.2));
    fake.openContext()!.feed(tone(4096, 0.2));
    expect(received.blocks).toHaveLength(1);
    expect(states().microphone).toBe("running");
  });

  it("retries a native stream error after 0, 1 and 3 seconds, then reports the source failed", async () => {
    await router.start({ captureMicrophone: false, captureSystem: true });
    let failing = false;
    shell.answer("start_system_audio_capture", () => {
      if (failing) throw "Failed to start PulseAudio loopback stream: gone";
      return null;
    });
    failing = true;
    systemStatus({ message: "PulseAudio loopback stream error: lost", state: "failed", reason: "native-stream-error" });
    const attempts = () => shell.commands("start_system_audio_capture").length;
    await settle();
    expect(attempts()).toBe(2);
    await vi.advanceTimersByTimeAsync(999);
    expect(attempts()).toBe(2);
    await vi.advanceTimersByTimeAsync(1);
    expect(attempts()).toBe(3);
    await vi.advanceTimersByTimeAsync(2999);
    expect(states().system).toBe("recovering");
    await vi.advanceTimersByTimeAsync(1);
    expect(attempts()).toBe(4);
    expect(router.getHealth().system).toMatchObject({ state: "failed", reason: "recovery-exhausted" });
    expect(traces).toContain("audio-system recovery-exhausted");
    await vi.advanceTimersByTimeAsync(10000);
    expect(attempts()).toBe(4);

    failing = false;
    router.retryFailedSources();
    await settle();
    expect(router.getHealth().system).toMatchObject({ state: "running", gapStartedAt: null });
  });

  it("blocks system audio at once on a native permission failure, without retries", async () => {
    const received = listenAll();
    await router.start({ captureMicrophone: false, captureSystem: true });
    systemStatus({ message: "Permission to record the speakers was refused", state: "failed" });
    await vi.advanceTimersByTimeAsync(5000);
    expect(shell.commands("start_system_audio_capture")).toHaveLength(1);
    expect(shell.commands("stop_system_audio_capture").length).toBeGreaterThan(1);
    expect(router.getHealth().system).toMatchObject({ state: "blocked", reason: "permission-denied" });
    expect(received.statuses.at(-1)?.rawMessage).toBe("Permission to record the speakers was refused");
    expect(router.isSystemCaptureActive()).toBe(false);
  });

  it("ignores statuses and silence notices that are not failures", async () => {
    await router.start({ captureMicrophone: false, captureSystem: true });
    systemStatus({ message: "system_audio_silent: receiving silence", state: "failed" });
    systemStatus({ message: "PulseAudio system audio capture started (Speakers).", state: "running" });
    shell.fire("audio-capture-status", {
      source: "system",
      message: "stream error",
      state: "failed",
      capture_generation: 1,
    });
    await vi.advanceTimersByTimeAsync(5000);
    expect(states().system).toBe("running");
    expect(shell.commands("start_system_audio_capture")).toHaveLength(1);
  });

  it("moves a removed explicit microphone to the system default", async () => {
    fake.media.devices.push({ kind: "audioinput", deviceId: "usb-mic", label: "USB" });
    await router.start({ captureMicrophone: true, captureSystem: false, inputDeviceId: "usb-mic" });
    fake.media.devices.pop();
    fake.media.dispatchEvent(new Event("devicechange"));
    await settle();
    expect(traces).toContain("audio-microphone recovery-started reason=device-removed-fallback");
    expect(fake.media.userMediaRequests.at(-1)).toEqual({
      audio: expect.not.objectContaining({ deviceId: expect.anything() }),
    });
    expect(states().microphone).toBe("running");
  });

  it("follows a change of the default output, and repeats once when it changes again during the repair", async () => {
    const defaults = {
      input: { id: "mic", label: "Mic", detail: null },
      output: { id: "a", label: "Speakers A", detail: null },
    };
    shell.answer("get_default_audio_devices", () => defaults);
    shell.answer("list_audio_devices", () => ({ devices: [] }));
    await router.start({ captureMicrophone: false, captureSystem: true });
    const gate = deferred<null>();
    shell.answer("start_system_audio_capture", () => gate.promise);
    shell.fire("default-audio-devices-changed", {
      ...defaults,
      output: { id: "b", label: "Speakers B", detail: null },
    });
    await settle();
    shell.answer("get_default_audio_devices", () => ({
      ...defaults,
      output: { id: "b", label: "Speakers B", detail: null },
    }));
    shell.fire("default-audio-devices-changed", {});
    await settle();
    shell.answer("get_default_audio_devices", () => ({
      ...defaults,
      output: { id: "c", label: "Speakers C", detail: null },
    }));
    shell.fire("default-audio-devices-changed", {});
    await settle();
    shell.answer("start_system_audio_capture", () => null);
    gate.resolve(null);
    await settle();
    expect(
      traces.filter((line) => line === "audio-system recovery-started reason=default-device-changed"),
    ).toHaveLength(2);
    expect(states().system).toBe("running");
  });

  it("recovers sources left without sound after the computer slept, and a microphone that stalls", async () => {
    await router.start({ captureMicrophone: true, captureSystem: true });
    const generation = router.getHealth().system.generation;
    await vi.advanceTimersByTimeAsync(14000);
    systemPcm(generation);
    await vi.advanceTimersByTimeAsync(2000);
    expect(traces).toContain("audio-microphone recovery-started reason=pcm-stalled");
    expect(traces.some((line) => line.startsWith("audio-system recovery-started"))).toBe(false);

    const micBlocks = setInterval(() => fake.openContext()?.feed(tone(4096, 0.1)), 1000);
    vi.setSystemTime(Date.now() + 90000);
    await vi.advanceTimersByTimeAsync(2000);
    clearInterval(micBlocks);
    expect(traces).toContain("audio-system recovery-started reason=resume-after-gap");
    expect(traces.filter((line) => line.includes("recovery-started reason=resume-after-gap"))).toHaveLength(1);
  });

  it("reroutes a source when the stored device preference changes", async () => {
    await router.start({ captureMicrophone: true, captureSystem: true });
    manualRoute = { inputDeviceId: null, outputDeviceId: "hdmi" };
    fake.events.dispatchEvent(new Event(AUDIO_PREFERENCE_CHANGED_EVENT));
    await settle();
    expect(traces).toContain("audio-system recovery-started reason=preference-changed");
    expect(shell.commands("start_system_audio_capture").at(-1)).toMatchObject({ outputDeviceId: "hdmi" });
    expect(traces.some((line) => line.startsWith("audio-microphone recovery-started"))).toBe(false);
  });

  it("recovers a suspended microphone context", async () => {
    await router.start({ captureMicrophone: true, captureSystem: false });
    fake.openContext()!.suspend();
    await settle();
    expect(traces).toContain("audio-microphone recovery-started reason=context-suspended");
    expect(states().microphone).toBe("running");
  });
});
