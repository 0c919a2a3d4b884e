import { describe, expect, it } from "vitest";
import type { AudioDeviceRecord } from "./audioDevices";
import {
  conferenceDisplayName,
  deviceOptionLabel,
  isConferenceDevice,
  knownModel,
  pairRoomDevices,
  sameHardware,
} from "./conferenceDevices";

function device(fields: Partial<AudioDeviceRecord>): AudioDeviceRecord {
  return {
    id: fields.id ?? fields.label ?? "dev",
    label: "Device",
    detail: null,
    friendlyName: fields.label ?? "Device",
    direction: "input",
    isDefault: false,
    ...fields,
  };
}

describe("conference classification", () => {
  it.each([
    ["0x046D", "0892", true, "Logitech Rally Bar"],
    ["046d", "0x0893", true, "Logitech Rally Bar Mini"],
    [" 0B0E ", "0422", true, "Jabra Speak 750"],
    ["6993", "B002", true, "Yealink CP960"],
    ["046d", "0999", true, "Logitech MeetUp"],
    ["047f", "ffff", true, "Poly Studio X30"],
    ["091e", "0001", true, "Conference device"],
    ["2b89", undefined, true, "Conference device"],
    ["1234", "0892", false, null],
    [undefined, "0892", false, null],
  ])("vendor %j product %j → conference %s, named %j", (vendor, product, conference, name) => {
    const record = device({ label: "USB Audio", usbVendorId: vendor, usbProductId: product });
    expect(isConferenceDevice(record)).toBe(conference);
    expect(conferenceDisplayName(record)).toBe(name);
  });

  it.each([
    ["Conference Headset", null, true],
    ["Microphone", "Jabra SPEAK 510", true],
    ["Echo Cancelling Speakerphone", null, true],
    ["Headset Microphone", "Plantronics C320", false],
    ["Built-in Audio", "HDA Intel PCH", false],
  ])("by name: %j (%j) → %s, never named by brand", (label, detail, conference) => {
    const record = device({ label, detail });
    expect(isConferenceDevice(record)).toBe(conference);
    expect(conferenceDisplayName(record)).toBeNull();
  });

  it("looks a model up without a product, and not at all without a vendor", () => {
    expect(knownModel("046d", null)).toMatchObject({ brand: "Logitech", model: "MeetUp" });
    expect(knownModel("", "0892")).toBeNull();
  });
});

describe("option labels", () => {
  it.each([
    [
      { label: "Rally", usbVendorId: "046d", usbProductId: "0892", isDefault: true },
      "Room",
      "Logitech Rally Bar · default · Room",
    ],
    [{ label: "Microphone", detail: "Built-in Audio" }, "Room", "Microphone (Built-in Audio)"],
    [{ label: "Conference Headset" }, undefined, "Conference Headset"],
    [{ label: "Conference Headset" }, "Room", "Conference Headset · Room"],
  ])("%j with badge %j", (fields, badge, label) => {
    expect(deviceOptionLabel(device(fields), badge)).toBe(label);
  });
});

describe("room pairing", () => {
  it("tells the same hardware by vendor, and by product when both have one", () => {
    expect(sameHardware(device({ usbVendorId: "046d", usbProductId: "0892" }), device({ usbVendorId: "0x046D" }))).toBe(
      true,
    );
    expect(
      sameHardware(
        device({ usbVendorId: "046d", usbProductId: "0892" }),
        device({ usbVendorId: "046d", usbProductId: "0893" }),
      ),
    ).toBe(false);
    expect(sameHardware(device({}), device({}))).toBe(false);
  });

  it("pairs by hardware, then by label, then by detail, then the first output left", () => {
    const rallyIn = device({ id: "rally-in", label: "Rally Mic", usbVendorId: "046d", usbProductId: "0892" });
    const jabraIn = device({ id: "jabra-in", label: "Jabra Speak", detail: "USB" });
    const headsetIn = device({ id: "headset-in", label: "Mic", detail: "Poly Sync" });
    const spareIn = device({ id: "spare-in", label: "Spare" });
    const outputs = [
      device({ id: "poly-out", label: "Poly Sync 20", direction: "output" }),
      device({ id: "jabra-out", label: "Jabra Speak 750", direction: "output" }),
      device({ id: "rally-out", label: "Speaker", direction: "output", usbVendorId: "046d", usbProductId: "0892" }),
    ];
    const pairs = pairRoomDevices([rallyIn, jabraIn, headsetIn, spareIn], outputs);
    expect(pairs.map((pair) => [pair.input.id, pair.output.id, pair.name])).toEqual([
      ["rally-in", "rally-out", "Logitech Rally Bar"],
      ["jabra-in", "jabra-out", "Jabra Speak (USB)"],
      ["headset-in", "poly-out", "Mic (Poly Sync)"],
    ]);
  });
});
