// The engine's behaviour where no service answers: configuration, start failures, trace lines.
import { createServer } from "node:net";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { KestovaShell } from "../platform/bridge";
import { t } from "../strings/i18n";
import { createPcmFeed, type PcmFeed } from "../test-support/pcmFeed";
import { useNodeWebSocket } from "../test-support/nodeWebSocket";
import { writeCaptureTrace } from "../common/captureTrace";
import { TranscriptEngine, transcriptEngine, type CaptureSettings, type PcmListener } from "./transcriptEngine";
import type { LiveTranscriptCallbacks } from "./transcriptTypes";

let feed: PcmFeed;
let settings: CaptureSettings;
let engine: TranscriptEngine;
let traceLines: string[];
/** PCM listeners of the engine that are still subscribed. */
let listening: number;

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
  listening = 0;
  const pcm = {
    ...feed.source,
    onPcmData: (listener: PcmListener) => {
      const unsubscribe = feed.source.onPcmData(listener);
      listening += 1;
      return () => {
        listening -= 1;
        unsubscribe();
      };
    },
  };
  engine = new TranscriptEngine({ pcm, captureSettings: () => settings });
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
  it("reports that the microphone is not ready when neither track is wanted, and leaves no heartbeat behind", async () => {
    vi.useFakeTimers();
    insideShell();
    settings.captureMicrophone = false;
    const r = recorder();
    await expect(engine.start(r.callbacks, "English")).resolves.toBe(false);
    expect(r.errors).toEqual([[t("transcriptEngine.micStreamNotReady"), undefined]]);
    expect(engine.isRunning()).toBe(false);
    expect(listening).toBe(0);
    traceLines = [];
    await vi.advanceTimersByTimeAsync(30000);
    expect(traceLines).toEqual([]);
  });

  it("fails without a service address and lets go of the audio", async () => {
    vi.stubEnv("VITE_KESTOVA_API_BASE", "");
    const r = recorder();
    await expect(engine.start(r.callbacks, "English")).resolves.toBe(false);
    expect(r.statuses).toEqual([t("transcriptEngine.kestovaBuffering")]);
    expect(r.errors).toEqual([["Kestova Tandrel WebSocket URL is not configured.", undefined]]);
    expect(listening).toBe(0);
    expect(engine.isRunning()).toBe(false);
  });

  it("fails with the connect text when nothing listens at the address", async () => {
    useNodeWebSocket();
    vi.stubEnv("VITE_KESTOVA_API_BASE", `http://127.0.0.1:${await closedPort()}`);
    const r = recorder();
    await expect(engine.start(r.callbacks, "English")).resolves.toBe(false);
    expect(r.errors).toEqual([["Failed to connect to Kestova Tandrel.", undefined]]);
  });
});

describe("operations without a running meeting", () => {
  it("a language change only reports the new language on the wire", async () => {
    const r = recorder();
    await engine.updateCaptureLanguage("中文", r.callbacks);
    expect(r.statuses).toEqual(["Kestova Tandrel language set to zh."]);
    expect(engine.isRunning()).toBe(false);
  });

  it("a question needs a confirmed meeting", () => {
    expect(engine.askQuestion("What was decided?")).toBe(false);
  });
});

describe("diagnostics", () => {
  it("sends trace lines only inside the desktop shell and ignores a failing log", async () => {
    writeCaptureTrace("ws-close");
    window.kestovaShell = {
      invoke: vi.fn(() => Promise.reject(new Error("log unavailable"))),
      config: {},
    } as unknown as KestovaShell;
    writeCaptureTrace("ws-open", { wsUrl: "wss://h/ws?access_token=secret" });
    expect(window.kestovaShell.invoke).toHaveBeenCalledWith("capture_trace_log", {
      line: expect.stringMatching(/ ws-open \{"wsUrl":"wss:\/\/h\/ws\?access_token=REDACTED"}$/),
    });
    await Promise.resolve();
  });
});
