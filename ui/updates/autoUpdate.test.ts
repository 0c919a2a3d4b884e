import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createNotesStore } from "../notes/notesStore";
import { authStore } from "../service/authStore";
import type { StoredSession } from "../service/storedSession";
import type { ToastOptions } from "../window/toast";
import { startAutoUpdate, FIRST_DOWNLOAD_DELAY_MS, MEETING_RETRY_MS } from "./autoUpdate";
import { AUTO_UPDATE_GUARD_KEY, GUARD_PERIOD_MS, readGuard } from "./autoUpdateGuard";
import { fakeUpdater, type FakeRelease } from "./updater.fixture";
import { createUpdateSession } from "./updateSession";

const session: StoredSession = {
  token: "token",
  loggedInAt: 1_765_706_400_000,
  user: { id: "u1", email: "ray@example.invalid", displayName: "Ray", provider: "test", avatarInitial: "R" },
};

const LOOP_BLOCKED =
  "Auto-update paused: the server update bundle does not match the version in latest.json. Install the new dmg manually or fix the CDN package.";

function setUp(release: FakeRelease | null) {
  const fake = fakeUpdater(release);
  const held = { recording: false };
  const relaunch = vi.fn(async () => {});
  const updateSession = createUpdateSession({
    updater: () => fake.updater,
    relaunch,
    isRecordingHeld: () => held.recording,
  });
  const toasts: { message: string; options?: ToastOptions }[] = [];
  const notes = createNotesStore();
  const stop = startAutoUpdate({
    session: updateSession,
    auth: authStore,
    notes,
    storage: localStorage,
    toast: (message, options) => toasts.push({ message, options }),
    isRecordingHeld: () => held.recording,
    now: () => Date.now(),
    currentVersion: "2.0.3",
  });
  const messages = () => toasts.map((toast) => toast.message);
  return { fake, held, relaunch, toasts, messages, notes, stop };
}

const signIn = () => authStore.getState().publishSession(session);
const signOut = () => authStore.getState().publishSession(null);

describe("automatic update", () => {
  let stop: (() => void) | undefined;
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date("2026-12-14T10:00:00Z"));
    localStorage.clear();
    signOut();
  });
  afterEach(() => {
    stop?.();
    stop = undefined;
    vi.useRealTimers();
  });

  it("downloads 4 s after sign-in, says so and installs", async () => {
    const t = setUp({ version: "2.0.4" });
    stop = t.stop;
    signIn();
    await vi.advanceTimersByTimeAsync(FIRST_DOWNLOAD_DELAY_MS - 1);
    expect(t.fake.state.events).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(t.messages()).toEqual([
      "v2.0.4 downloaded — will install after your meeting",
      "Installing update and restarting…",
    ]);
    expect(t.fake.state.installs).toHaveLength(1);
    expect(t.relaunch).toHaveBeenCalledOnce();
    expect(readGuard(localStorage)).toMatchObject({ remoteVersion: "2.0.4", attempts: 1 });
  });

  it("does nothing when there is no newer release, or after signing out", async () => {
    const none = setUp(null);
    stop = none.stop;
    signIn();
    await vi.advanceTimersByTimeAsync(FIRST_DOWNLOAD_DELAY_MS);
    expect(none.toasts).toEqual([]);
    none.stop();

    const later = setUp({ version: "2.0.4" });
    stop = later.stop;
    signOut();
    signIn();
    await vi.advanceTimersByTimeAsync(1000);
    signOut();
    await vi.advanceTimersByTimeAsync(FIRST_DOWNLOAD_DELAY_MS * 2);
    expect(later.fake.state.events).toEqual([]);
  });

  it("installs an update found during a recording only once the recording ends", async () => {
    const t = setUp({ version: "2.0.4" });
    stop = t.stop;
    t.held.recording = true;
    signIn();
    await vi.advanceTimersByTimeAsync(FIRST_DOWNLOAD_DELAY_MS);
    expect(t.messages()).toEqual(["v2.0.4 downloaded — will install after your meeting"]);
    await vi.advanceTimersByTimeAsync(MEETING_RETRY_MS * 5);
    expect(t.fake.state.installs).toEqual([]);

    t.held.recording = false;
    t.notes.setState({ activeNoteId: "note_after" });
    await vi.advanceTimersByTimeAsync(0);
    expect(t.fake.state.installs).toHaveLength(1);
  });

  it("retries within 4 s when the core refuses with CAPTURE_BUSY", async () => {
    const t = setUp({ version: "2.0.4" });
    stop = t.stop;
    t.fake.state.installErrors.push("CAPTURE_BUSY");
    signIn();
    await vi.advanceTimersByTimeAsync(FIRST_DOWNLOAD_DELAY_MS);
    expect(t.fake.state.installs).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(MEETING_RETRY_MS);
    expect(t.fake.state.installs).toHaveLength(2);
    expect(t.relaunch).toHaveBeenCalledOnce();
  });

  it("blocks a third attempt of one version within 15 minutes and tries again after", async () => {
    const quiet = vi.spyOn(console, "error").mockImplementation(() => {});
    const t = setUp({ version: "2.0.4" });
    stop = t.stop;
    // Each attempt fails, as an installer that never replaces the program would.
    t.fake.state.installErrors.push("apt-get failed", "apt-get failed", "apt-get failed");
    for (let attempt = 1; attempt <= 2; attempt += 1) {
      signOut();
      signIn();
      await vi.advanceTimersByTimeAsync(FIRST_DOWNLOAD_DELAY_MS);
      expect(readGuard(localStorage)?.attempts).toBe(attempt);
    }
    expect(t.fake.state.installs).toHaveLength(2);
    const failures = t.toasts.filter((toast) => toast.message === "apt-get failed");
    expect(failures).toHaveLength(2);
    expect(failures[0].options).toEqual({ placement: "center", durationMs: 5000 });

    signOut();
    signIn();
    await vi.advanceTimersByTimeAsync(FIRST_DOWNLOAD_DELAY_MS);
    expect(t.fake.state.installs).toHaveLength(2);
    expect(t.toasts.at(-1)).toEqual({ message: LOOP_BLOCKED, options: { placement: "center", durationMs: 6000 } });

    vi.setSystemTime(Date.now() + GUARD_PERIOD_MS);
    signOut();
    signIn();
    await vi.advanceTimersByTimeAsync(FIRST_DOWNLOAD_DELAY_MS);
    expect(t.fake.state.installs).toHaveLength(3);
    expect(readGuard(localStorage)?.attempts).toBe(1);
    quiet.mockRestore();
  });

  it("blocks a release that carries the running version and clears the guard", async () => {
    localStorage.setItem(
      AUTO_UPDATE_GUARD_KEY,
      JSON.stringify({ remoteVersion: "2.0.3", attempts: 1, lastAttemptAt: 0 }),
    );
    const t = setUp({ version: "2.0.3" });
    stop = t.stop;
    signIn();
    await vi.advanceTimersByTimeAsync(FIRST_DOWNLOAD_DELAY_MS);
    expect(t.messages().at(-1)).toBe(LOOP_BLOCKED);
    expect(t.fake.state.installs).toEqual([]);
    expect(localStorage.getItem(AUTO_UPDATE_GUARD_KEY)).toBeNull();
  });

  it.each<[string, { checkError?: string; downloadError?: string }]>([
    ["no name", { checkError: "Could not reach the update server: Could not resolve host: releases.kestova.com" }],
    ["a refused connection", { checkError: "Could not reach the update server: Couldn't connect to server" }],
    ["a download cut off", { downloadError: "Could not download the update: Operation timed out" }],
  ])("only writes down an update server out of reach (%s), without a toast", async (_, failure) => {
    const spy = vi.spyOn(console, "error").mockImplementation(() => {});
    const t = setUp({ version: "2.0.4", ...failure });
    stop = t.stop;
    signIn();
    await vi.advanceTimersByTimeAsync(FIRST_DOWNLOAD_DELAY_MS);
    expect(t.toasts).toEqual([]);
    expect(spy).toHaveBeenCalledWith("[updater]", failure.checkError ?? failure.downloadError);
    spy.mockRestore();
  });

  it("reports a failed download in the middle of the window", async () => {
    const spy = vi.spyOn(console, "error").mockImplementation(() => {});
    const t = setUp({ version: "2.0.4", downloadError: "Invalid signature: the update is signed with key 0123" });
    stop = t.stop;
    signIn();
    await vi.advanceTimersByTimeAsync(FIRST_DOWNLOAD_DELAY_MS);
    const message =
      "Update manifest has an invalid signature. Re-upload latest.json with the full .sig file contents (not the placeholder text).";
    expect(t.toasts).toEqual([{ message, options: { placement: "center", durationMs: 5000 } }]);
    expect(spy).toHaveBeenCalledWith("[updater]", message);
    spy.mockRestore();
  });
});
