import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { HealthSnapshot, SourceHealth } from "../audio/audioTypes";
import { freshHealth } from "../audio/sourceHealth";
import { createCaptureMarks } from "./captureMarks";
import { SILENCE_LIMIT_MS, startSilenceWatchdog, WATCHDOG_INTERVAL_MS } from "./silenceWatchdog";

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(1_000_000);
});

afterEach(() => {
  vi.useRealTimers();
});

interface Scene {
  connected?: () => boolean;
  /** How long ago the microphone's newest block arrived. */
  pcmAgeMs?: number;
}

function watch({ connected = () => true, pcmAgeMs = 1000 }: Scene = {}) {
  const marks = createCaptureMarks(Date.now());
  const stopForSilence = vi.fn();
  const health = (): HealthSnapshot => {
    const microphone: SourceHealth = { ...freshHealth(), state: "running", lastPcmAt: Date.now() - pcmAgeMs };
    return { microphone, system: freshHealth() };
  };
  const stop = startSilenceWatchdog({
    marks,
    watching: () => true,
    online: () => true,
    transcriptionConnected: connected,
    health,
    now: Date.now,
    stopForSilence,
  });
  return { marks, stopForSilence, stop };
}

describe("the silence watchdog", () => {
  it("stops a healthy recording at the first check five minutes after the last speech", () => {
    const { stopForSilence, stop } = watch();
    vi.advanceTimersByTime(SILENCE_LIMIT_MS - WATCHDOG_INTERVAL_MS);
    expect(stopForSilence).not.toHaveBeenCalled();
    vi.advanceTimersByTime(WATCHDOG_INTERVAL_MS);
    expect(stopForSilence).toHaveBeenCalledTimes(1);
    stop();
  });

  it("starts the healthy span again after a check without a connection", () => {
    let connected = true;
    const { marks, stopForSilence, stop } = watch({ connected: () => connected });
    vi.advanceTimersByTime(WATCHDOG_INTERVAL_MS * 4);
    connected = false;
    vi.advanceTimersByTime(WATCHDOG_INTERVAL_MS);
    expect(marks.healthySince).toBe(Date.now());
    connected = true;
    vi.advanceTimersByTime(SILENCE_LIMIT_MS - WATCHDOG_INTERVAL_MS);
    expect(stopForSilence).not.toHaveBeenCalled();
    vi.advanceTimersByTime(WATCHDOG_INTERVAL_MS);
    expect(stopForSilence).toHaveBeenCalledTimes(1);
    stop();
  });

  it.each([
    [14_999, 1],
    [15_000, 0],
  ])("with the newest block %i ms old: %i stop(s)", (pcmAgeMs, stops) => {
    const { stopForSilence, stop } = watch({ pcmAgeMs });
    vi.advanceTimersByTime(SILENCE_LIMIT_MS);
    expect(stopForSilence).toHaveBeenCalledTimes(stops);
    stop();
  });

  it("checks no more once stopped", () => {
    const { stopForSilence, stop } = watch();
    stop();
    vi.advanceTimersByTime(SILENCE_LIMIT_MS * 2);
    expect(stopForSilence).not.toHaveBeenCalled();
  });
});
