import { describe, expect, it, vi } from "vitest";
import { createStore } from "zustand/vanilla";
import type { CallAppChoice } from "../notes/noteSettings";
import { MICROPHONE_USE_EVENT, startCallPrompt, type CallOffer, type CallOfferStore } from "./callPrompt";

function setUp({ signedIn = true, recording = false, apps = {} as Record<string, CallAppChoice> } = {}) {
  const offers: CallOfferStore = createStore(() => ({ offer: null as CallOffer | null }));
  const handlers = new Map<string, (payload: unknown) => void>();
  const recordingListeners = new Set<() => void>();
  const state = { recording, apps: { ...apps } };
  const unlisten = vi.fn();
  const stop = startCallPrompt({
    offers,
    listen: async (event, handler) => {
      handlers.set(event, handler);
      return unlisten;
    },
    signedIn: () => signedIn,
    recordingHeld: () => state.recording,
    subscribeRecording: (listener) => {
      recordingListeners.add(listener);
      return () => recordingListeners.delete(listener);
    },
    settings: () => ({ offerRecordingOnCalls: true, callApps: state.apps }),
    rememberApp: (key, choice) => {
      state.apps = { ...state.apps, [key]: choice };
    },
  });
  return {
    offers,
    state,
    stop,
    unlisten,
    fire: (payload: unknown) => handlers.get(MICROPHONE_USE_EVENT)?.(payload),
    setRecording: (value: boolean) => {
      state.recording = value;
      for (const listener of recordingListeners) listener();
    },
  };
}

const zoom = { application: "Zoom Meeting", binary: "zoom" };

describe("startCallPrompt", () => {
  it("offers to record a call app's call and remembers the app", async () => {
    const prompt = setUp();
    await Promise.resolve();
    prompt.fire(zoom);
    expect(prompt.offers.getState().offer).toEqual({ application: "Zoom Meeting" });
    expect(prompt.state.apps).toEqual({ zoom: { name: "Zoom Meeting", ask: true } });
  });

  it.each([
    ["signed out", { signedIn: false }, zoom],
    ["while a recording is held", { recording: true }, zoom],
    ["for an app the user unticked", { apps: { zoom: { name: "Zoom", ask: false } } }, zoom],
    ["for a payload that is no microphone use", {}, { application: 3 }],
  ])("offers nothing %s", async (_case, options, payload) => {
    const prompt = setUp(options);
    await Promise.resolve();
    prompt.fire(payload);
    expect(prompt.offers.getState().offer).toBeNull();
  });

  it("drops the offer when a recording starts, and when stopped", async () => {
    const prompt = setUp();
    await Promise.resolve();
    prompt.fire(zoom);
    prompt.setRecording(true);
    expect(prompt.offers.getState().offer).toBeNull();
    prompt.setRecording(false);
    prompt.fire(zoom);
    expect(prompt.offers.getState().offer).not.toBeNull();
    prompt.stop();
    expect(prompt.offers.getState().offer).toBeNull();
    expect(prompt.unlisten).toHaveBeenCalled();
  });
});
