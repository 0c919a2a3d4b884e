import { describe, expect, it } from "vitest";
import type { AudioDeviceRecord } from "./audioDevices";
import { DEFAULT_AUDIO_PREFERENCES } from "./audioPreferences";
import { pickerView } from "./devicePickerRows";

const laptop: AudioDeviceRecord = {
  id: "laptop.sink",
  label: "Speakers",
  detail: "Built-in Audio",
  friendlyName: "Speakers",
  direction: "output",
  isDefault: true,
};
const rally: AudioDeviceRecord = {
  ...laptop,
  id: "rally.sink",
  label: "Rally",
  detail: null,
  isDefault: false,
  usbVendorId: "046d",
  usbProductId: "0892",
};
const mic: AudioDeviceRecord = { ...laptop, id: "mic", label: "Mic", direction: "input" };
const defaults = { input: null, output: { label: "Speakers", detail: "Built-in Audio" } };

describe("capture device picker", () => {
  it.each([
    [
      null,
      "Using system default: Speakers (Built-in Audio)",
      ["Auto*", "Speakers (Built-in Audio) · default", "Logitech Rally Bar"],
    ],
    ["rally.sink", "Using: Logitech Rally Bar", ["Auto", "Speakers (Built-in Audio) · default", "Logitech Rally Bar*"]],
    [
      "gone.sink",
      "Using system default: Speakers (Built-in Audio)",
      ["Auto", "Speakers (Built-in Audio) · default", "Logitech Rally Bar", "Unavailable · try system default*"],
    ],
  ])("with %j chosen", (chosen, status, rows) => {
    const view = pickerView("output", [mic, laptop, rally], defaults, {
      ...DEFAULT_AUDIO_PREFERENCES,
      manualOutputDeviceId: chosen,
    });
    expect(view.status).toBe(status);
    expect(view.rows.map((row) => `${row.label}${row.selected ? "*" : ""}`)).toEqual(rows);
  });

  it("says the default is unavailable when there is none", () => {
    expect(pickerView("input", [], { input: null, output: null }, DEFAULT_AUDIO_PREFERENCES).status).toBe(
      "Using system default: Unavailable",
    );
  });
});
