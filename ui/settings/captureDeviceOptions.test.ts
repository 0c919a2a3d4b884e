import { beforeEach, describe, expect, it } from "vitest";
import type { AudioDeviceRecord } from "../audio/audioDevices";
import { SYSTEM_DEFAULT_DEVICE } from "../audio/audioPreferences";
import { setLocale } from "../strings/i18n";
import { deviceSelectView, MISSING_DEVICE } from "./captureDeviceOptions";

const device = (
  id: string,
  label: string,
  direction: "input" | "output",
  extra: Partial<AudioDeviceRecord> = {},
): AudioDeviceRecord => ({
  id,
  label,
  detail: null,
  friendlyName: label,
  direction,
  isDefault: false,
  ...extra,
});

const devices = [
  device("mic", "Built-in Microphone", "input", { isDefault: true }),
  device("rally", "Rally Mic", "input", { usbVendorId: "046d", usbProductId: "0892" }),
  device("speakers", "Speakers", "output", { isDefault: true }),
];
const defaults = { input: { label: "Built-in Microphone", detail: null }, output: null };
const preferences = (input: string | null, output: string | null = null) => ({
  manualInputDeviceId: input,
  manualOutputDeviceId: output,
  autoSuggestRoomAudio: true,
});

describe("a settings device select", () => {
  beforeEach(() => setLocale("en"));

  it("names the system default, marks the default and the room hardware, and selects the default without a choice", () => {
    expect(deviceSelectView("input", devices, defaults, preferences(null))).toEqual({
      status: "Using system default: Built-in Microphone",
      value: SYSTEM_DEFAULT_DEVICE,
      options: [
        { value: SYSTEM_DEFAULT_DEVICE, label: "System default (Built-in Microphone)" },
        { value: "mic", label: "Built-in Microphone · default" },
        { value: "rally", label: "Logitech Rally Bar · Room" },
      ],
    });
  });

  it.each([
    { case: "a connected choice", input: "rally", value: "rally", status: "Using: Logitech Rally Bar", missing: false },
    {
      case: "a choice that is not connected",
      input: "gone",
      value: MISSING_DEVICE,
      status: "Using system default: Built-in Microphone",
      missing: true,
    },
  ])("selects $case", ({ input, value, status, missing }) => {
    const view = deviceSelectView("input", devices, defaults, preferences(input));
    expect([view.value, view.status]).toEqual([value, status]);
    expect(view.options.some((option) => option.label === "Unavailable · try system default")).toBe(missing);
  });

  it("reads Unavailable when the system has no default of that direction, in Chinese too", () => {
    expect(deviceSelectView("output", devices, defaults, preferences(null)).options[0].label).toBe(
      "System default (Unavailable)",
    );
    setLocale("zh");
    const view = deviceSelectView("output", devices, defaults, preferences(null, "speakers"));
    expect(view.options[0].label).not.toContain("System default");
    expect(view.value).toBe("speakers");
  });
});
