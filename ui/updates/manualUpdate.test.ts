import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ConfirmRequest } from "../window/uiStore";
import { createManualUpdate, MEETING_RETRY_MS, STATUS_CLEAR_MS } from "./manualUpdate";
import { fakeUpdater, type FakeRelease } from "./updater.fixture";
import { createUpdateSession } from "./updateSession";

const INVALID =
  "Update manifest has an invalid signature. Re-upload latest.json with the full .sig file contents (not the placeholder text).";

function setUp(release: FakeRelease | null, { accept = true } = {}) {
  const fake = fakeUpdater(release);
  const held = { recording: false };
  const relaunch = vi.fn(async () => {});
  const session = createUpdateSession({ updater: () => fake.updater, relaunch, isRecordingHeld: () => held.recording });
  const toasts: string[] = [];
  const questions: ConfirmRequest[] = [];
  const statuses: (string | null)[] = [];
  const flow = createManualUpdate({
    session,
    confirm: async (request) => {
      questions.push(request);
      return accept;
    },
    toast: (message) => toasts.push(message),
    isRecordingHeld: () => held.recording,
  });
  flow.store.subscribe((state) => statuses.push(state.status));
  return { flow, fake, held, relaunch, toasts, questions, statuses, state: () => flow.store.getState() };
}

describe("manual update", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("says when this is the latest version, and the status clears after 4 s", async () => {
    const { flow, toasts, state, statuses } = setUp(null);
    await flow.checkForUpdates();
    expect(statuses[0]).toBe("Checking…");
    expect(state()).toEqual({ phase: "idle", status: "You're on the latest version" });
    expect(toasts).toEqual(["You're on the latest version"]);
    vi.advanceTimersByTime(STATUS_CLEAR_MS - 1);
    expect(state().status).not.toBeNull();
    vi.advanceTimersByTime(1);
    expect(state().status).toBeNull();
  });

  it("asks before downloading, shows the progress, installs and relaunches", async () => {
    const { flow, fake, relaunch, questions, statuses, state } = setUp({ version: "2.0.4", notes: "  Faster start  " });
    await flow.checkForUpdates();
    expect(questions).toEqual([
      {
        title: "Update available",
        message: "Version 2.0.4 is available.\n\nFaster start",
        confirmLabel: "Download & install",
        cancelLabel: "Cancel",
      },
    ]);
    expect(statuses).toEqual(
      expect.arrayContaining([
        "Downloading update…",
        "Downloading 25%",
        "Downloading 100%",
        "Installing update and restarting…",
      ]),
    );
    expect(fake.state.installs).toHaveLength(1);
    expect(relaunch).toHaveBeenCalledOnce();
    expect(state().phase).toBe("installing");
  });

  it("uses the default notes and stays put when the user declines", async () => {
    const { flow, fake, questions, state } = setUp({ version: "2.0.4", notes: "   " }, { accept: false });
    await flow.checkForUpdates();
    expect(questions[0].message).toBe("Version 2.0.4 is available.\n\nImprovements and fixes.");
    expect(state()).toEqual({ phase: "idle", status: null });
    expect(fake.state.events).toEqual([]);
    expect(fake.state.open.size).toBe(0);
  });

  it("waits for the meeting to end before installing", async () => {
    const { flow, fake, held, toasts, state } = setUp({ version: "2.0.4" });
    held.recording = true;
    await flow.checkForUpdates();
    expect(toasts).toEqual(["v2.0.4 downloaded — will install after your meeting"]);
    expect(state()).toEqual({ phase: "waiting", status: "Waiting for meeting to end…" });
    await vi.advanceTimersByTimeAsync(MEETING_RETRY_MS * 3);
    expect(fake.state.installs).toEqual([]);
    held.recording = false;
    await vi.advanceTimersByTimeAsync(MEETING_RETRY_MS);
    expect(fake.state.installs).toHaveLength(1);
  });

  it("tries again when the core still knows of a recording", async () => {
    const { flow, fake, relaunch, state } = setUp({ version: "2.0.4" });
    fake.state.installErrors.push("CAPTURE_BUSY");
    await flow.checkForUpdates();
    expect(state().phase).toBe("waiting");
    await vi.advanceTimersByTimeAsync(MEETING_RETRY_MS);
    expect(fake.state.installs).toHaveLength(2);
    expect(relaunch).toHaveBeenCalledOnce();
  });

  it.each([
    [
      "a refused signature",
      { downloadError: "Invalid signature: the trusted comment does not match its signature" },
      INVALID,
    ],
    [
      "a failed download",
      { downloadError: "The update server answered HTTP 404." },
      "The update server answered HTTP 404.",
    ],
    ["an empty failure", { downloadError: " " }, "Could not check for updates"],
  ])("shows %s as status and toast", async (_name, failure, message) => {
    const { flow, fake, toasts, state } = setUp({ version: "2.0.4", ...failure });
    await flow.checkForUpdates();
    expect(toasts).toEqual([message]);
    expect(state()).toEqual({ phase: "idle", status: message });
    expect(fake.state.installs).toEqual([]);
    vi.advanceTimersByTime(STATUS_CLEAR_MS);
    expect(state().status).toBeNull();
  });

  it("toasts a failed install and returns to idle", async () => {
    const { flow, fake, toasts, state } = setUp({ version: "2.0.4" });
    fake.state.installErrors.push("pkexec could not install the update (exit status 126).");
    await flow.checkForUpdates();
    expect(toasts).toEqual(["pkexec could not install the update (exit status 126)."]);
    expect(state()).toEqual({ phase: "idle", status: null });
  });

  it("ignores a second click while busy", async () => {
    const { flow, fake } = setUp({ version: "2.0.4" });
    fake.state.installErrors.push("CAPTURE_BUSY");
    await flow.checkForUpdates();
    await flow.checkForUpdates();
    expect(fake.state.nextId).toBe(3);
  });
});
