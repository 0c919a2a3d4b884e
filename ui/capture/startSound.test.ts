import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { playStartSound, type SoundPlayer } from "./startSound";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

function player(behaviour: "ends" | "fails" | "rejects" | "hangs") {
  const listeners: Record<string, () => void> = {};
  const sound: SoundPlayer = {
    addEventListener: (type, listener) => {
      listeners[type] = listener;
    },
    play: () => {
      if (behaviour === "rejects") return Promise.reject(new Error("NotAllowedError"));
      setTimeout(
        () => (behaviour === "ends" ? listeners.ended?.() : behaviour === "fails" ? listeners.error?.() : undefined),
        300,
      );
      return Promise.resolve();
    },
  };
  return sound;
}

describe("start sound", () => {
  it.each([
    ["ends", 300],
    ["fails", 300],
    ["rejects", 0],
    ["hangs", 2500],
  ] as const)("a sound that %s is waited for %i ms", async (behaviour, waitedMs) => {
    let done = false;
    void playStartSound(() => player(behaviour)).then(() => (done = true));
    if (waitedMs > 0) {
      await vi.advanceTimersByTimeAsync(waitedMs - 1);
      expect(done).toBe(false);
    }
    await vi.advanceTimersByTimeAsync(1);
    expect(done).toBe(true);
  });
});
