import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createReconnector, type Reconnector } from "./reconnector";
import type { TraceData } from "./transcriptTypes";

let scene: { running: boolean; meeting: string | null; busy: string | null };
let attempts: string[];
let outcome: () => Promise<string | null>;
let statuses: string[];
let errors: [string, string][];
let traces: [string, TraceData | undefined][];
let reconnector: Reconnector;

const lost = () => Promise.reject(new Error("Kestova Tandrel connection closed."));
const traced = (event: string) => traces.filter(([name]) => name === event).map(([, data]) => data);

beforeEach(() => {
  vi.useFakeTimers();
  scene = { running: true, meeting: "42", busy: null };
  attempts = [];
  outcome = lost;
  statuses = [];
  errors = [];
  traces = [];
  reconnector = createReconnector({
    isRunning: () => scene.running,
    meetingToResume: () => scene.meeting,
    busyReason: () => scene.busy,
    reconnect: (meetingId) => {
      attempts.push(meetingId);
      return outcome();
    },
    onStatus: (text) => statuses.push(text),
    onError: (text, code) => errors.push([text, code]),
    trace: (event, data) => traces.push([event, data]),
  });
});

afterEach(() => {
  reconnector.cancelReconnect();
  vi.useRealTimers();
});

/** Advances to just before `delay` ms and checks that nothing was tried, then to `delay`. */
async function expectAttemptAfter(delay: number): Promise<void> {
  const before = attempts.length;
  await vi.advanceTimersByTimeAsync(delay - 1);
  expect(attempts).toHaveLength(before);
  await vi.advanceTimersByTimeAsync(1);
  expect(attempts).toHaveLength(before + 1);
}

describe("the reconnect schedule", () => {
  it("retries after 1, 2, 4, 8, 16, 30, 30 and 30 s while attempts fail, then gives up with an error", async () => {
    reconnector.scheduleReconnect();
    for (const delay of [1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000]) await expectAttemptAfter(delay);
    await vi.advanceTimersByTimeAsync(60000);

    expect(attempts).toEqual(Array(8).fill("42"));
    expect(statuses).toEqual(
      [1, 2, 3, 4, 5, 6, 7, 8].map((attempt) => `Reconnecting to Kestova Tandrel (attempt ${attempt})…`),
    );
    expect(errors).toEqual([
      ["Could not restore transcription after 8 attempts. Pause and resume to try again.", "reconnect_exhausted"],
    ]);
    expect(traced("reconnect-failed")[7]).toEqual({ attempt: 8, error: "Kestova Tandrel connection closed." });
    expect(traced("reconnect-exhausted")).toEqual([{ attempt: 8, resumeMeetingId: "42" }]);
    expect(reconnector.isPending()).toBe(false);
  });

  it("starts the next outage at 1 s again once a resumed meeting reset the count", async () => {
    reconnector.scheduleReconnect();
    await expectAttemptAfter(1000);
    await expectAttemptAfter(2000);
    outcome = async () => {
      reconnector.reset();
      return "42";
    };
    await expectAttemptAfter(4000);
    expect(traced("reconnect-succeeded")).toEqual([{ attempt: 0, meetingId: "42" }]);
    expect(reconnector.isPending()).toBe(false);

    outcome = lost;
    reconnector.scheduleReconnect();
    expect(reconnector.reconnectAttempt()).toBe(1);
    await expectAttemptAfter(1000);
  });

  it("keeps one planned attempt however often it is asked", async () => {
    reconnector.scheduleReconnect();
    reconnector.scheduleReconnect();
    expect(statuses).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1000);
    expect(attempts).toEqual(["42"]);
  });

  it.each([
    ["no meeting to resume", { meeting: null }, "no-meeting-to-resume"],
    ["an open under way", { busy: "open-in-flight" }, "open-in-flight"],
    ["a socket open or connecting", { busy: "socket-already-active" }, "socket-already-active"],
  ])("skips an attempt with %s and plans no further one", async (_case, change, reason) => {
    reconnector.scheduleReconnect();
    Object.assign(scene, change);
    await vi.advanceTimersByTimeAsync(60000);
    expect(attempts).toEqual([]);
    expect(traced("reconnect-skipped")).toEqual([{ reason }]);
    expect(reconnector.isPending()).toBe(false);
  });

  it("plans nothing while the run is not on", async () => {
    scene.running = false;
    reconnector.scheduleReconnect();
    expect(reconnector.isPending()).toBe(false);
    await vi.advanceTimersByTimeAsync(60000);
    expect(attempts).toEqual([]);
    expect(statuses).toEqual([]);
  });

  it.each([
    ["the run ended", () => (scene.running = false)],
    ["the plan was cancelled", () => reconnector.cancelReconnect()],
  ])("tries nothing when %s before the timer fired", async (_case, change) => {
    reconnector.scheduleReconnect();
    change();
    await vi.advanceTimersByTimeAsync(60000);
    expect(attempts).toEqual([]);
    expect(traced("reconnect-skipped")).toEqual([]);
  });

  it.each([
    ["the run ended", () => (scene.running = false)],
    ["the meeting was forgotten", () => (scene.meeting = null)],
  ])("plans no further attempt after a failure when %s meanwhile", async (_case, change) => {
    outcome = () => {
      change();
      return lost();
    };
    reconnector.scheduleReconnect();
    await vi.advanceTimersByTimeAsync(1000);
    expect(attempts).toHaveLength(1);
    expect(reconnector.isPending()).toBe(false);
    expect(statuses).toHaveLength(1);
  });
});
