// Five minutes of healthy silence stop a recording; speech, a source that stops delivering and a
// network drop start the count again. The network watcher's toasts and status line.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { t } from "../strings/i18n";
import { captureHarness, settle, type CaptureHarness } from "./captureController.fixture";

beforeEach(() => {
  vi.useFakeTimers({ now: new Date("2026-03-02T10:00:00Z") });
});
afterEach(() => {
  vi.useRealTimers();
});

const SILENCE_TOAST = "No new speech for 5 minutes, so transcription stopped.";

/** Runs the clock `seconds` ahead while the sources keep delivering silent audio. */
async function runSilently(h: CaptureHarness, seconds: number) {
  for (let second = 0; second < seconds; second += 1) {
    h.router.setStates("running", Date.now());
    vi.advanceTimersByTime(1000);
  }
  await settle();
}

async function recording() {
  const h = captureHarness();
  await h.actions.startCaptureForNote("note_a");
  expect(h.store.getState().status).toBe("capturing");
  return h;
}

describe("silence watchdog", () => {
  it("stops the recording after five minutes of healthy silence", async () => {
    const h = await recording();
    await runSilently(h, 299);
    expect(h.store.getState().status).toBe("capturing");
    await runSilently(h, 16);
    expect(h.store.getState().status).toBe("stopped");
    expect(h.log.some((line) => line.startsWith("engine stop m1"))).toBe(true);
    expect(h.toasts.map((toast) => toast.message)).toContain(SILENCE_TOAST);
  });

  const interruptions: [string, (h: CaptureHarness) => void][] = [
    ["a network drop", (h) => h.goOffline(true)],
    [
      "transcribed speech",
      (h) =>
        h.engine.callbacks!.onSegment({
          id: "s",
          startTime: 0,
          recordedAt: "",
          source: "microphone",
          text: "yes",
          isFinal: true,
        }),
    ],
    ["a lost transcription connection", (h) => (h.engine.connected = false)],
  ];
  it.each(interruptions)("starts the count again after %s", async (_, interrupt) => {
    const h = await recording();
    await runSilently(h, 200);
    interrupt(h);
    await runSilently(h, 20);
    h.goOffline(false);
    h.engine.connected = true;
    await runSilently(h, 260);
    expect(h.store.getState().status).toBe("capturing");
    await runSilently(h, 60);
    expect(h.store.getState().status).toBe("stopped");
  });

  it("does not stop while a source carries signal or delivers no audio", async () => {
    const h = await recording();
    for (let second = 0; second < 400; second += 1) {
      h.router.setStates("running", Date.now());
      h.router.health.microphone.lastSignalAt = Date.now() - 10_000;
      vi.advanceTimersByTime(1000);
    }
    await settle();
    expect(h.store.getState().status).toBe("capturing");
    h.router.setStates("running", Date.now());
    vi.advanceTimersByTime(400_000);
    await settle();
    expect(h.store.getState().status).toBe("capturing");
  });

  it("does not count while paused", async () => {
    const h = await recording();
    await h.actions.pauseCapture();
    await runSilently(h, 400);
    expect(h.store.getState().status).toBe("paused");
  });
});

describe("network watcher", () => {
  it("reports going offline and coming back, once per change", async () => {
    const h = await recording();
    h.goOffline(true);
    vi.advanceTimersByTime(9000);
    expect(h.store.getState().transcriptStatus).toBe(t("transcriptEngine.kestovaDisconnectedNetwork"));
    expect(h.toasts.map((toast) => toast.message)).toEqual([t("capture.networkOfflineDuringCapture")]);
    // The engine's own report of the loss does not toast again.
    h.engine.callbacks!.onStatus?.(t("transcriptEngine.kestovaDisconnectedNetwork"));
    h.goOffline(false);
    vi.advanceTimersByTime(9000);
    expect(h.toasts.map((toast) => toast.message)).toEqual([
      t("capture.networkOfflineDuringCapture"),
      "Network restored — reconnecting transcription…",
    ]);
    expect(h.toasts[1].options).toEqual({ placement: "center", durationMs: 5000 });
  });

  it("notices a change by its poll when no event comes, and reports offline at once when started offline", async () => {
    const h = captureHarness();
    h.network.isOnline = false;
    await h.actions.startCapture("note_a");
    expect(h.toasts.map((toast) => toast.message)).toEqual([t("capture.networkOfflineDuringCapture")]);
    h.network.isOnline = true;
    vi.advanceTimersByTime(3000);
    expect(h.toasts.at(-1)?.message).toBe(t("capture.networkOnlineRestored"));
  });

  it("stops watching on pause", async () => {
    const h = await recording();
    await h.actions.pauseCapture();
    h.goOffline(true);
    vi.advanceTimersByTime(6000);
    expect(h.toasts).toEqual([]);
  });
});
