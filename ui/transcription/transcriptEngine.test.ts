// The engine's behaviour where no service answers: configuration, start failures, timers.
import { createServer } from "node:net";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { KestovaShell } from "../shell/bridge";
import { t } from "../strings/i18n";
import { createPcmFeed, type PcmFeed } from "../test-support/pcmFeed";
import { useNodeWebSocket } from "../test-support/nodeWebSocket";
import { writeCaptureTrace } from "./captureTrace";
import { scheduleReconnect } from "./reconnection";
import { heartbeatLines, startHeartbeat } from "./traceHeartbeat";
import { TranscriptEngine, transcriptEngine, type CaptureSettings } from "./transcriptEngine";
import type { LiveTranscriptCallbacks } from "./transcriptTypes";

let feed: PcmFeed;
let settings: CaptureSettings;
let engine: TranscriptEngine;
let traceLines: string[];

function recorder() {
  const r = {
    segments: [] as unknown[],
    statuses: [] as string[],
    errors: [] as [string, string | undefined][],
  };
  const callbacks: LiveTranscriptCallbacks = {
    onSegment: (segment) => r.segments.push(segment),
    onStatus: (text) => r.statuses.push(text),
    onError: (text, code) => r.errors.push([text, code]),
  };
  return { ...r, callbacks };
}

function insideShell(): void {
  window.kestovaShell = {
    invoke: (command: string, args?: Record<string, unknown>) => {
      if (command === "capture_trace_log") traceLines.push(String(args?.line));
      return Promise.resolve(null);
    },
    config: {},
  } as unknown as KestovaShell;
}

async function closedPort(): Promise<number> {
  const server = createServer();
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as { port: number };
  await new Promise((resolve) => server.close(resolve));
  return port;
}

beforeEach(() => {
  traceLines = [];
  feed = createPcmFeed();
  settings = { captureMicrophone: true, captureSystemAudio: false };
  engine = new TranscriptEngine({ pcm: feed.source, captureSettings: () => settings });
});

afterEach(() => {
  engine.reset(true);
  vi.useRealTimers();
  vi.unstubAllEnvs();
  vi.unstubAllGlobals();
  delete window.kestovaShell;
});

describe("the engine of a window", () => {
  it("is made once and kept on the window for any later load", () => {
    const environment = { pcm: feed.source, captureSettings: () => settings };
    const first = transcriptEngine(environment);
    expect(transcriptEngine(environment)).toBe(first);
    expect((window as unknown as Record<string, unknown>).__kestovaTandrelLiveTranscriptService__).toBe(first);
    delete (window as unknown as Record<string, unknown>).__kestovaTandrelLiveTranscriptService__;
  });
});

describe("a start that cannot begin", () => {
  it("reports that the microphone is not ready when neither track is wanted", async () => {
    settings.captureMicrophone = false;
    const r = recorder();
    await expect(engine.start(r.callbacks, "English")).resolves.toBe(false);
    expect(r.errors).toEqual([[t("transcriptEngine.micStreamNotReady"), undefined]]);
    expect(engine.isRunning()).toBe(false);
    expect(engine.activeCallbacks).toBeNull();
    expect(engine.traceTimer).toBeNull();
  });

  it("fails without a service address and lets go of the audio", async () => {
    vi.stubEnv("VITE_KESTOVA_API_BASE", "");
    const r = recorder();
    await expect(engine.start(r.callbacks, "English")).resolves.toBe(false);
    expect(r.statuses).toEqual([t("transcriptEngine.kestovaBuffering")]);
    expect(r.errors).toEqual([["Kestova Tandrel WebSocket URL is not configured.", undefined]]);
    expect(engine.pcmUnsubscribe).toBeNull();
    expect(engine.isRunning()).toBe(false);
  });

  it("fails with the connect text when nothing listens at the address", async () => {
    useNodeWebSocket();
    vi.stubEnv("VITE_KESTOVA_API_BASE", `http://127.0.0.1:${await closedPort()}`);
    const r = recorder();
    await expect(engine.start(r.callbacks, "English")).resolves.toBe(false);
    expect(r.errors).toEqual([["Failed to connect to Kestova Tandrel.", undefined]]);
    expect(engine.wsOpenInFlight).toBe(false);
  });
});

describe("operations without a running meeting", () => {
  it("a language change only reports the new language on the wire", async () => {
    const r = recorder();
    await engine.updateCaptureLanguage("中文", r.callbacks);
    expect(r.statuses).toEqual(["Kestova Tandrel language set to zh."]);
    expect(engine.isRunning()).toBe(false);
  });

  it("a question needs a confirmed meeting and some text", () => {
    expect(engine.askQuestion("What was decided?")).toBe(false);
    engine.meetingId = "42";
    expect(engine.askQuestion("   ")).toBe(false);
  });
});

describe("reconnecting", () => {
  it("withdraws unfinished lines, retries after 1, 2, 4, 8, 16, 30, 30 and 30 s, then gives up with an error", async () => {
    vi.useFakeTimers();
    vi.stubEnv("VITE_KESTOVA_API_BASE", "");
    const r = recorder();
    engine.running = true;
    engine.activeCallbacks = r.callbacks;
    engine.resumeMeetingId = "42";
    engine.tracks.mic.liveSegmentId = "seg_live";
    engine.tracks.mic.elapsedSeconds = 12;

    scheduleReconnect(engine);
    for (const delay of [1000, 2000, 4000, 8000, 16000, 30000, 30000]) {
      await vi.advanceTimersByTimeAsync(delay - 1);
      expect(engine.reconnectTimer).not.toBeNull();
      await vi.advanceTimersByTimeAsync(1);
    }
    await vi.advanceTimersByTimeAsync(30000);

    expect(r.statuses).toEqual([1, 2, 3, 4, 5, 6, 7, 8].map((attempt) => `Reconnecting to Kestova Tandrel (attempt ${attempt})…`));
    expect(r.errors).toEqual([["Could not restore transcription after 8 attempts. Pause and resume to try again.", "reconnect_exhausted"]]);
    expect(r.segments).toEqual([expect.objectContaining({ id: "seg_live", text: "", isFinal: true, startTime: 12, source: "microphone" })]);
    expect(engine.reconnectTimer).toBeNull();
  });
});

describe("diagnostics", () => {
  it("writes a heartbeat every 15 s of a run, and a possible stall when sending and results both went quiet", async () => {
    vi.useFakeTimers({ now: 100000 });
    insideShell();
    engine.running = true;
    engine.resumeMeetingId = "42";
    engine.traceStats.lastChunkSentAtMs = 100000;
    engine.traceStats.lastTranscriptAtMs = 90000;
    startHeartbeat(engine);

    await vi.advanceTimersByTimeAsync(15000);
    expect(traceLines).toHaveLength(1);
    expect(traceLines[0]).toMatch(/^\[CaptureTrace]\[[^\]]+] heartbeat \{"running":true,"meetingId":"42","wsReadyState":null,/);
    expect(JSON.parse(traceLines[0].slice(traceLines[0].indexOf("{")))).toMatchObject({
      lastSentAgoMs: 15000,
      lastTranscriptAgoMs: 25000,
      lastPcmAgoMs: null,
      lastServerEventType: "none",
      pcmIn: { mic: 0, system: 0 },
    });

    await vi.advanceTimersByTimeAsync(15000);
    expect(traceLines).toHaveLength(3);
    expect(traceLines[2]).toContain('possible-stall {"wsReadyState":null,"hint":"已发送音频但长期无转写响应，重点看后端ASR或ws链路"}');
  });

  it("counts no stall before anything was sent or received", () => {
    engine.traceStats.lastChunkSentAtMs = 0;
    expect(heartbeatLines(engine, 60000).map(([event]) => event)).toEqual(["heartbeat"]);
  });

  it("sends trace lines only inside the desktop shell and ignores a failing log", async () => {
    writeCaptureTrace("ws-close");
    window.kestovaShell = { invoke: vi.fn(() => Promise.reject(new Error("log unavailable"))), config: {} } as unknown as KestovaShell;
    writeCaptureTrace("ws-open", { wsUrl: "wss://h/ws?access_token=secret" });
    expect(window.kestovaShell.invoke).toHaveBeenCalledWith("capture_trace_log", {
      line: expect.stringMatching(/ ws-open \{"wsUrl":"wss:\/\/h\/ws\?access_token=REDACTED"}$/),
    });
    await Promise.resolve();
  });
});
