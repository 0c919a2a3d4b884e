import { describe, expect, it } from "vitest";
import { callAppKey, decideCallPrompt, type MicrophoneUse } from "./callApps";

const zoom: MicrophoneUse = { application: "Zoom Meeting", binary: "zoom" };
const recorder: MicrophoneUse = { application: "Sound Recorder", binary: "gnome-sound-recorder" };
const on = { offerRecordingOnCalls: true, callApps: {} };

describe("decideCallPrompt", () => {
  it.each([
    ["a call app seen first", zoom, on, true, { name: "Zoom Meeting", ask: true }],
    [
      "a browser's web call",
      { application: "Chromium", binary: "chromium" },
      on,
      true,
      { name: "Chromium", ask: true },
    ],
    ["an app that is no call app", recorder, on, false, { name: "Sound Recorder", ask: false }],
    [
      "an app the user ticked",
      recorder,
      { ...on, callApps: { "gnome-sound-recorder": { name: "Sound Recorder", ask: true } } },
      true,
      null,
    ],
    ["a call app the user unticked", zoom, { ...on, callApps: { zoom: { name: "Zoom", ask: false } } }, false, null],
    [
      "any app while the offer is off",
      zoom,
      { ...on, offerRecordingOnCalls: false },
      false,
      { name: "Zoom Meeting", ask: true },
    ],
    ["an app that names nothing", { application: "", binary: "" }, on, false, null],
  ])("%s", (_case, use, settings, offer, remember) => {
    expect(decideCallPrompt(use, settings)).toEqual({ offer, remember });
  });

  it("keys an app by its executable, else its name, ignoring case", () => {
    expect(callAppKey({ application: "Zoom Meeting", binary: "Zoom" })).toBe("zoom");
    expect(callAppKey({ application: " Team Call ", binary: "" })).toBe("team call");
  });
});
