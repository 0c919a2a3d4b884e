import { describe, expect, it, vi } from "vitest";
import type { AudioDeviceRecord, DefaultDevices } from "./audioDevices";
import { AUDIO_PREFERENCE_CHANGED_EVENT, DEFAULT_AUDIO_PREFERENCES, type AudioPreferences } from "./audioPreferences";
import { createCaptureRoutes, roomSignature, type WebviewDevice } from "./captureRoute";
import { webviewMicrophoneFor } from "./webviewMicrophone";

function record(fields: Partial<AudioDeviceRecord> & Pick<AudioDeviceRecord, "id" | "label">): AudioDeviceRecord {
  return { detail: null, friendlyName: fields.label, direction: "input", isDefault: false, ...fields };
}

const builtInMic = record({ id: "alsa_input.pci", label: "Built-in Audio Analog Stereo", isDefault: true });
const builtInSpeakers = record({
  id: "alsa_output.pci",
  label: "Built-in Speakers",
  direction: "output",
  isDefault: true,
});
const rallyMic = record({ id: "rally.mic", label: "Rally Bar", usbVendorId: "046d", usbProductId: "0892" });
const rallySpeaker = record({
  id: "rally.sink",
  label: "Rally Bar",
  direction: "output",
  usbVendorId: "046d",
  usbProductId: "0892",
});
const defaults: DefaultDevices = {
  available: true,
  input: { label: builtInMic.label, detail: null },
  output: { label: builtInSpeakers.label, detail: null },
};

const mic = (deviceId: string, label: string): WebviewDevice => ({ deviceId, kind: "audioinput", label });

function setUp(options: {
  preferences?: Partial<AudioPreferences>;
  devices?: AudioDeviceRecord[];
  heard?: WebviewDevice[];
  insideShell?: boolean;
  defaults?: DefaultDevices;
}) {
  const state = {
    preferences: { ...DEFAULT_AUDIO_PREFERENCES, ...options.preferences },
    devices: options.devices ?? [builtInMic, builtInSpeakers],
    heard: options.heard ?? [mic("default", "Default"), mic("h-builtin", builtInMic.label)],
  };
  const events = new EventTarget();
  const suggestRoomAudio = vi.fn();
  const routes = createCaptureRoutes({
    readPreferences: () => state.preferences,
    listDevices: async () => ({ available: true, devices: state.devices }),
    defaultDevices: async () => options.defaults ?? defaults,
    webviewDevices: async () => state.heard,
    insideShell: () => options.insideShell ?? true,
    suggestRoomAudio,
    events,
  });
  return { state, routes, suggestRoomAudio, events };
}

describe("mapping a capture endpoint to a web view microphone", () => {
  const endpoint = record({
    id: "alsa_input.usb-Jabra",
    label: "Jabra Speak 750",
    detail: "USB Audio",
    friendlyName: "Jabra Speak 750 Mono",
  });
  it.each([
    ["its full name", [mic("a", "Jabra Speak 750 Mono")], "a"],
    ["its label with detail", [mic("a", "jabra speak 750 (usb audio)")], "a"],
    ["its PulseAudio name", [mic("a", "alsa_input.usb-Jabra")], "a"],
    ["a longer name holding label and detail", [mic("a", "Jabra Speak 750 USB Audio Front")], "a"],
    ["a name without the detail", [mic("a", "Jabra Speak 750")], null],
    ["two equal names", [mic("a", "Jabra Speak 750 Mono"), mic("b", "Jabra Speak 750 Mono")], null],
    ["only the default alias", [mic("default", "Jabra Speak 750 Mono")], null],
    [
      "an output of that name",
      [{ deviceId: "a", kind: "audiooutput", label: "Jabra Speak 750 Mono" } as WebviewDevice],
      null,
    ],
  ])("by %s", (_, heard, expected) => {
    expect(webviewMicrophoneFor(endpoint, heard)).toBe(expected);
  });
});

describe("resolving the capture route", () => {
  it("uses the chosen devices, mapped to the web view's microphone", async () => {
    const { routes } = setUp({
      preferences: { manualInputDeviceId: "rally.mic", manualOutputDeviceId: "rally.sink" },
      devices: [builtInMic, rallyMic, builtInSpeakers, rallySpeaker],
      heard: [mic("default", "Default"), mic("h-rally", "Rally Bar"), mic("h-builtin", builtInMic.label)],
    });
    expect(await routes.resolve()).toEqual({
      inputDeviceId: "h-rally",
      outputDeviceId: "rally.sink",
      source: "manual",
    });
  });

  it("falls back for a microphone whose name fits two web view microphones and an output that is gone", async () => {
    const { routes } = setUp({
      preferences: { manualInputDeviceId: "rally.mic", manualOutputDeviceId: "gone.sink" },
      devices: [builtInMic, rallyMic, builtInSpeakers],
      heard: [mic("h1", "Rally Bar"), mic("h2", "Rally Bar")],
    });
    expect(await routes.resolve()).toEqual({
      inputDeviceId: null,
      outputDeviceId: null,
      source: "manual",
      fallbackSources: ["microphone", "system"],
    });
  });

  it.each([
    ["outside the desktop shell", { insideShell: false }, "default", 0],
    ["with room suggestions off", { preferences: { autoSuggestRoomAudio: false } }, "computer", 0],
    ["with nothing chosen and a room device connected", {}, "default", 1],
  ])("%s follows the defaults", async (_, options, source, suggestions) => {
    const { routes, suggestRoomAudio } = setUp({
      ...options,
      devices: [builtInMic, rallyMic, builtInSpeakers, rallySpeaker],
    });
    expect(await routes.resolve()).toEqual({ inputDeviceId: null, outputDeviceId: null, source });
    expect(suggestRoomAudio).toHaveBeenCalledTimes(suggestions);
  });

  it("suggests nothing when the room pair already is the default", async () => {
    const defaultRally = { ...rallyMic, isDefault: true };
    const defaultRallySpeaker = { ...rallySpeaker, isDefault: true };
    const { routes, suggestRoomAudio } = setUp({
      devices: [defaultRally, defaultRallySpeaker],
      defaults: { input: { label: "Rally Bar", detail: null }, output: { label: "Rally Bar", detail: null } },
    });
    expect(await routes.resolve()).toMatchObject({ source: "default" });
    expect(suggestRoomAudio).not.toHaveBeenCalled();
  });

  it("keeps the default route until the preferences change, and resolves afresh after", async () => {
    const { routes, state, events } = setUp({ devices: [builtInMic, rallyMic, builtInSpeakers, rallySpeaker] });
    await routes.resolve();
    state.preferences = { ...state.preferences, manualOutputDeviceId: "rally.sink" };
    expect(await routes.resolve()).toMatchObject({ source: "default", outputDeviceId: null });
    events.dispatchEvent(new Event(AUDIO_PREFERENCE_CHANGED_EVENT));
    expect(await routes.resolve()).toMatchObject({ source: "manual", outputDeviceId: "rally.sink" });
  });

  it("forgets the kept route when the conference devices change", async () => {
    const { routes, state, suggestRoomAudio } = setUp({});
    await routes.refreshRoomSignature();
    await routes.resolve();
    expect(suggestRoomAudio).not.toHaveBeenCalled();
    state.devices = [builtInMic, rallyMic, builtInSpeakers, rallySpeaker];
    expect(await routes.refreshRoomSignature()).toEqual({ previous: "", current: "input:rally.mic|output:rally.sink" });
    await routes.resolve();
    expect(suggestRoomAudio).toHaveBeenCalledTimes(1);
  });

  it("gives the router the devices of a manual route", async () => {
    const { routes } = setUp({ preferences: { manualOutputDeviceId: "rally.sink" }, devices: [rallySpeaker] });
    expect(await routes.manualRoute()).toEqual({ inputDeviceId: null, outputDeviceId: "rally.sink", source: "manual" });
    const none = setUp({});
    expect(await none.routes.manualRoute()).toBeNull();
  });
});

describe("room signature", () => {
  it("lists conference devices by direction and id, sorted", () => {
    expect(roomSignature([rallySpeaker, builtInMic, rallyMic, record({ id: "x", label: "Speakerphone" })])).toBe(
      "input:rally.mic|input:x|output:rally.sink",
    );
    expect(roomSignature([builtInMic])).toBe("");
  });
});
