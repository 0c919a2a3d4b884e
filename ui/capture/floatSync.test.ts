// The core hears whether a recording is held (and hides the float when not); the float gets the
// live level while a recording is in progress.
import { describe, expect, it } from "vitest";
import { createCaptureStore } from "./captureState";
import { FLOAT_LEVEL_STEP } from "./captureLevels";
import {
  FLOAT_LEVEL_EVENT,
  FLOAT_LEVEL_FLOOR,
  startFloatSync,
  startFloatSyncWhileSignedIn,
  type FloatSyncDeps,
} from "./floatSync";

function harness() {
  const calls: string[] = [];
  const store = createCaptureStore();
  // The main window is in the background (its page hidden) unless a case shows it.
  const page = { visible: false, listeners: new Set<() => void>() };
  const showPage = (visible: boolean) => {
    page.visible = visible;
    for (const listener of page.listeners) listener();
  };
  const deps: FloatSyncDeps = {
    store,
    invoke: async (command, args) => {
      calls.push(args ? `${command} ${JSON.stringify(args)}` : command);
    },
    emit: async (event, payload) => {
      calls.push(`${event} ${JSON.stringify(payload)}`);
    },
    reportFailure: () => {},
    pageVisible: () => page.visible,
    onPageVisibilityChange: (listener) => {
      page.listeners.add(listener);
      return () => page.listeners.delete(listener);
    },
  };
  return { calls, store, deps, showPage, page };
}

describe("float sync", () => {
  it("reports not held at once, then every change of held, with levels only while in progress", () => {
    const { calls, store, deps } = harness();
    const stop = startFloatSync(deps);
    expect(calls).toEqual(['set_desktop_recording_active {"active":false}', "hide_recording_float_command"]);
    calls.length = 0;
    store.setState({ status: "starting", activeNoteId: "n1" });
    store.setState({ status: "capturing" });
    store.setState({ micLevel: 0.1 });
    store.setState({ systemLevel: 0.6 });
    store.setState({ captureMessage: "unrelated" });
    store.setState({ status: "paused" });
    store.setState({ micLevel: 0.9 });
    store.setState({ status: "stopped" });
    expect(calls).toEqual([
      'set_desktop_recording_active {"active":true}',
      'recording-float-level {"level":0.25}',
      'recording-float-level {"level":0.6}',
      'set_desktop_recording_active {"active":false}',
      "hide_recording_float_command",
    ]);
    stop();
    store.setState({ status: "capturing" });
    expect(calls).toHaveLength(5);
  });

  it("sends only the changes the float shows: nothing for a steady level or in silence", () => {
    const { calls, store, deps } = harness();
    store.setState({ status: "capturing", activeNoteId: "n1" });
    startFloatSync(deps);
    calls.length = 0;
    const levels = () => calls.map((call) => JSON.parse(call.slice(FLOAT_LEVEL_EVENT.length + 1)).level);
    for (const micLevel of [0.6, 0.62, 0.6 + FLOAT_LEVEL_STEP / 2, 0.9, 1.4, 1, 0.05, 0, 0.01, 0.2]) {
      store.setState({ micLevel });
    }
    store.setState({ systemLevel: 0.1, captureMessage: "unrelated" });
    expect(levels()).toEqual([0.6, 0.9, 1, FLOAT_LEVEL_FLOOR]);
    store.setState({ status: "paused" });
    store.setState({ status: "capturing" });
    expect(levels()).toEqual([0.6, 0.9, 1, FLOAT_LEVEL_FLOOR, FLOAT_LEVEL_FLOOR]);
  });

  it("sends levels only while the main window's page is hidden, the current one at once on hiding", () => {
    const { calls, store, deps, showPage, page } = harness();
    showPage(true);
    store.setState({ status: "capturing", activeNoteId: "n1" });
    const stop = startFloatSync(deps);
    calls.length = 0;
    store.setState({ micLevel: 0.5 });
    expect(calls).toEqual([]);
    showPage(false);
    store.setState({ micLevel: 0.52 });
    showPage(true);
    store.setState({ micLevel: 0.9 });
    showPage(false);
    expect(calls).toEqual(['recording-float-level {"level":0.5}', 'recording-float-level {"level":0.9}']);
    stop();
    expect(page.listeners.size).toBe(0);
  });

  it("runs only while signed in and reports again on each change of sign-in", () => {
    const { calls, deps } = harness();
    let signedIn = false;
    const listeners = new Set<() => void>();
    const change = (now: boolean) => {
      signedIn = now;
      for (const listener of listeners) listener();
    };
    const stop = startFloatSyncWhileSignedIn(
      deps,
      () => signedIn,
      (listener) => {
        listeners.add(listener);
        return () => listeners.delete(listener);
      },
    );
    expect(calls).toEqual([]);
    change(true);
    change(true);
    expect(calls).toEqual(['set_desktop_recording_active {"active":false}', "hide_recording_float_command"]);
    change(false);
    deps.store.setState({ status: "capturing", activeNoteId: "n1" });
    expect(calls).toHaveLength(2);
    stop();
    expect(listeners.size).toBe(0);
  });
});
