import { describe, expect, it, vi } from "vitest";
import { createStore } from "zustand/vanilla";
import type { CallAppChoice } from "../notes/noteSettings";
import {
  MICROPHONE_USE_EVENT,
  OFFER_NOTIFICATION_ACTION_EVENT,
  startCallPrompt,
  type CallOffer,
  type CallOfferStore,
} from "./callPrompt";

function setUp({
  signedIn = true,
  recording = false,
  hidden = false,
  apps = {} as Record<string, CallAppChoice>,
} = {}) {
  const offers: CallOfferStore = createStore(() => ({ offer: null as CallOffer | null }));
  const handlers = new Map<string, (payload: unknown) => void>();
  const recordingListeners = new Set<() => void>();
  const state = { recording, apps: { ...apps } };
  const unlisten = vi.fn();
  const notify = vi.fn(async (_app: string) => {});
  const record = vi.fn();
  const showWindow = vi.fn();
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
    windowHidden: async () => hidden,
    notify,
    record,
    showWindow,
  });
  return {
    offers,
    state,
    stop,
    unlisten,
    notify,
    record,
    showWindow,
    fire: (payload: unknown) => handlers.get(MICROPHONE_USE_EVENT)?.(payload),
    press: (action: string) => handlers.get(OFFER_NOTIFICATION_ACTION_EVENT)?.({ action }),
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

  it("offers in a desktop notification too while the window is hidden, whose buttons answer the offer", async () => {
    const shown = setUp();
    await Promise.resolve();
    shown.fire(zoom);
    await vi.waitFor(() => expect(shown.offers.getState().offer).not.toBeNull());
    expect(shown.notify).not.toHaveBeenCalled();

    const hidden = setUp({ hidden: true });
    await Promise.resolve();
    hidden.fire(zoom);
    await vi.waitFor(() => expect(hidden.notify).toHaveBeenCalledWith("Zoom Meeting"));
    hidden.press("default");
    expect(hidden.showWindow).toHaveBeenCalled();
    hidden.press("accept");
    expect(hidden.record).toHaveBeenCalled();
    hidden.press("dismiss");
    expect(hidden.offers.getState().offer).toBeNull();
    hidden.press("accept");
    expect(hidden.record).toHaveBeenCalledTimes(1);
  });
});
