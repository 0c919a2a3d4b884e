// The core's audio device catalogue as the interface uses it: the default devices, the device
// list and the default-device subscription, each answering sensibly outside the desktop shell
// and when the command fails.
import { invoke, isInsideDesktopShell, listen } from "../platform/bridge";

export interface DeviceSummary {
  id?: string;
  label: string;
  detail: string | null;
}

export interface DefaultDevices {
  /** False when the core could not be asked; absent outside the desktop shell. */
  available?: boolean;
  input: DeviceSummary | null;
  output: DeviceSummary | null;
}

export interface AudioDeviceRecord {
  id: string;
  label: string;
  detail: string | null;
  friendlyName: string;
  direction: "input" | "output";
  isDefault: boolean;
  usbVendorId?: string | null;
  usbProductId?: string | null;
}

export interface DeviceList {
  available?: boolean;
  devices: AudioDeviceRecord[];
}

function text(value: unknown): string {
  return typeof value === "string" ? value.trim() : "";
}

function summary(side: unknown, legacyName: unknown): DeviceSummary | null {
  const record = typeof side === "object" && side !== null ? (side as Record<string, unknown>) : null;
  const label = text(record ? record.label : legacyName);
  if (!label) return null;
  const detail = text(record?.detail);
  const result: DeviceSummary = {
    label,
    detail: detail && detail.toLowerCase() !== label.toLowerCase() ? detail : null,
  };
  if (typeof record?.id === "string") return { id: record.id, ...result };
  return result;
}

export function normaliseDefaultDevices(payload: unknown): DefaultDevices {
  const record = typeof payload === "object" && payload !== null ? (payload as Record<string, unknown>) : {};
  return {
    available: true,
    input: summary(record.input, record.inputName),
    output: summary(record.output, record.outputName),
  };
}

export async function getDefaultAudioDevices(): Promise<DefaultDevices> {
  if (!isInsideDesktopShell()) return { input: null, output: null };
  try {
    return normaliseDefaultDevices(await invoke("get_default_audio_devices"));
  } catch {
    return { available: false, input: null, output: null };
  }
}

export async function listAudioDevices(): Promise<DeviceList> {
  if (!isInsideDesktopShell()) return { devices: [] };
  try {
    const { devices } = await invoke<{ devices: AudioDeviceRecord[] }>("list_audio_devices");
    return {
      available: true,
      devices: devices.map((device) => ({ ...device, direction: device.direction === "output" ? "output" : "input" })),
    };
  } catch {
    return { available: false, devices: [] };
  }
}

/** Calls back with every change of the system defaults; the result stops listening. */
export async function subscribeDefaultAudioDevices(callback: (devices: DefaultDevices) => void): Promise<() => void> {
  if (!isInsideDesktopShell()) return () => {};
  try {
    return await listen("default-audio-devices-changed", (payload) => callback(normaliseDefaultDevices(payload)));
  } catch {
    return () => {};
  }
}

export function deviceDisplayName(device: { label: string; detail?: string | null }): string {
  return device.detail ? `${device.label} (${device.detail})` : device.label;
}
