// Conference hardware: which devices are speakerphones and video bars (from their USB ids, else
// from their names), what to call them, and which microphone belongs with which output.
import type { AudioDeviceRecord } from "./audioDevices";
import { deviceDisplayName } from "./audioDevices";
import { supplementaryText } from "../strings/supplementaryTexts";

export interface KnownModel {
  vendor: string;
  product?: string;
  brand: string;
  model?: string;
}

export const CONFERENCE_VENDORS: readonly string[] = ["046d", "047f", "0b0e", "6993", "091e", "2574", "2b89"];

const MODELS: readonly Required<KnownModel>[] = [
  { vendor: "046d", product: "0867", brand: "Logitech", model: "MeetUp" },
  { vendor: "046d", product: "0892", brand: "Logitech", model: "Rally Bar" },
  { vendor: "046d", product: "0893", brand: "Logitech", model: "Rally Bar Mini" },
  { vendor: "046d", product: "081b", brand: "Logitech", model: "Group" },
  { vendor: "046d", product: "085c", brand: "Logitech", model: "ConferenceCam Connect" },
  { vendor: "047f", product: "0157", brand: "Poly", model: "Studio X30" },
  { vendor: "047f", product: "0140", brand: "Poly", model: "Sync 20" },
  { vendor: "047f", product: "0141", brand: "Poly", model: "Sync 40" },
  { vendor: "0b0e", product: "0422", brand: "Jabra", model: "Speak 750" },
  { vendor: "0b0e", product: "0429", brand: "Jabra", model: "Panacast" },
  { vendor: "6993", product: "b001", brand: "Yealink", model: "CP900" },
  { vendor: "6993", product: "b002", brand: "Yealink", model: "CP960" },
];

const NAME_KEYWORDS: readonly string[] = [
  "meetup",
  "speakerphone",
  "speaker phone",
  "conference",
  "room",
  "poly",
  "jabra",
  "yealink",
  "logitech",
  "av bar",
  "soundbar",
  "rally",
  "sync",
  "studio",
  "barco",
  "neat",
  "crestron",
  "biamp",
  "shure",
  "conferencecam",
  "video bar",
  "teams room",
  "epos",
  "sennheiser",
];

export const GENERIC_CONFERENCE_BRAND = "Conference device";

/** Trimmed, lower-case, without a leading "0x"; undefined when nothing is left. */
export function normaliseUsbId(value: string | null | undefined): string | undefined {
  const id = (value ?? "").trim().toLowerCase().replace(/^0x/, "");
  return id || undefined;
}

export function knownModel(
  vendorId: string | null | undefined,
  productId: string | null | undefined,
): KnownModel | null {
  const vendor = normaliseUsbId(vendorId);
  const product = normaliseUsbId(productId);
  if (!vendor) return null;
  const exact = MODELS.find((row) => row.vendor === vendor && row.product === product);
  if (exact) return exact;
  if (!CONFERENCE_VENDORS.includes(vendor)) return null;
  return MODELS.find((row) => row.vendor === vendor) ?? { vendor, brand: GENERIC_CONFERENCE_BRAND };
}

type DeviceNames = Pick<AudioDeviceRecord, "label" | "detail" | "usbVendorId" | "usbProductId">;

function hasConferenceName(device: DeviceNames): boolean {
  const names = `${device.label} ${device.detail ?? ""}`.toLowerCase();
  return NAME_KEYWORDS.some((keyword) => names.includes(keyword));
}

/** The device's conference identity: its known model, or a generic one when only its name says so. */
export function conferenceIdentity(device: DeviceNames): KnownModel | null {
  const model = knownModel(device.usbVendorId, device.usbProductId);
  if (model) return model;
  if (!hasConferenceName(device)) return null;
  return { vendor: normaliseUsbId(device.usbVendorId) ?? "unknown", brand: GENERIC_CONFERENCE_BRAND };
}

export function isConferenceDevice(device: DeviceNames): boolean {
  return conferenceIdentity(device) !== null;
}

/** "{brand} {model}" or "{brand}" from the USB ids; null when the ids name no conference hardware. */
export function conferenceDisplayName(device: DeviceNames): string | null {
  const model = knownModel(device.usbVendorId, device.usbProductId);
  if (!model) return null;
  return model.model ? `${model.brand} ${model.model}` : model.brand;
}

/** The name a picker shows for a device: its brand and model, else its label with detail. */
export function deviceName(device: DeviceNames): string {
  return conferenceDisplayName(device) ?? deviceDisplayName(device);
}

/** The device's picker label, marked when it is the default and, with a badge, when it is conference hardware. */
export function deviceOptionLabel(device: AudioDeviceRecord, badge?: string): string {
  let label = deviceName(device);
  if (device.isDefault) label += supplementaryText("defaultDeviceSuffix");
  if (badge && isConferenceDevice(device)) label += ` · ${badge}`;
  return label;
}

export function sameHardware(input: DeviceNames, output: DeviceNames): boolean {
  const inputVendor = normaliseUsbId(input.usbVendorId);
  const outputVendor = normaliseUsbId(output.usbVendorId);
  if (!inputVendor || inputVendor !== outputVendor) return false;
  const inputProduct = normaliseUsbId(input.usbProductId);
  const outputProduct = normaliseUsbId(output.usbProductId);
  return !inputProduct || !outputProduct || inputProduct === outputProduct;
}

export function namesAlike(a: string | null | undefined, b: string | null | undefined): boolean {
  const left = (a ?? "").trim().toLowerCase();
  const right = (b ?? "").trim().toLowerCase();
  return left !== "" && right !== "" && (left === right || left.includes(right) || right.includes(left));
}

export interface RoomPair {
  input: AudioDeviceRecord;
  output: AudioDeviceRecord;
  name: string;
}

function pairScore(input: AudioDeviceRecord, output: AudioDeviceRecord): number {
  if (sameHardware(input, output)) return 3;
  if (namesAlike(output.label, input.label)) return 2;
  if (namesAlike(output.label, input.detail)) return 1;
  return 0;
}

/** Pairs each input with the output that belongs with it best; inputs left without an output are skipped. */
export function pairRoomDevices(inputs: AudioDeviceRecord[], outputs: AudioDeviceRecord[]): RoomPair[] {
  const unpaired = [...outputs];
  const pairs: RoomPair[] = [];
  for (const input of inputs) {
    if (unpaired.length === 0) continue;
    let best = 0;
    let chosen = 0;
    unpaired.forEach((output, index) => {
      const score = pairScore(input, output);
      if (score > best) {
        best = score;
        chosen = index;
      }
    });
    const [output] = unpaired.splice(chosen, 1);
    pairs.push({
      input,
      output,
      name: conferenceDisplayName(input) ?? conferenceDisplayName(output) ?? deviceDisplayName(input),
    });
  }
  return pairs;
}
