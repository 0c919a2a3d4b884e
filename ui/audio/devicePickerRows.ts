// What a capture device picker lists for one direction: its status line, the "Auto" row, a row
// per device, and a row for a chosen device that is not connected.
import { t } from "../strings/i18n";
import type { AudioDeviceRecord, DefaultDevices } from "./audioDevices";
import type { AudioPreferences } from "./audioPreferences";
import { deviceName, deviceOptionLabel } from "./conferenceDevices";
import { deviceDisplayName } from "./audioDevices";

export type PickerDirection = "input" | "output";

export interface PickerRow {
  /** The device id, or null for "Auto" and for the missing chosen device. */
  id: string | null;
  label: string;
  selected: boolean;
  missing?: boolean;
}

export interface PickerView {
  status: string;
  rows: PickerRow[];
}

export function chosenDevice(direction: PickerDirection, preferences: AudioPreferences): string | null {
  return direction === "input" ? preferences.manualInputDeviceId : preferences.manualOutputDeviceId;
}

export function pickerView(
  direction: PickerDirection,
  devices: AudioDeviceRecord[],
  defaults: DefaultDevices,
  preferences: AudioPreferences,
  badge?: string,
): PickerView {
  const listed = devices.filter((device) => device.direction === direction);
  const chosen = chosenDevice(direction, preferences);
  const chosenRecord = chosen ? listed.find((device) => device.id === chosen) : undefined;
  const defaultSide = direction === "input" ? defaults.input : defaults.output;
  let status: string;
  // A chosen device that is not connected is replaced by the default when a capture starts.
  if (chosenRecord) status = t("settings.captureDeviceSelected", { device: deviceName(chosenRecord) });
  else {
    const current = defaultSide ? deviceDisplayName(defaultSide) : t("settings.audioDeviceUnavailable");
    status = t("settings.captureDeviceUsesSystemDefault", { device: current });
  }
  const rows: PickerRow[] = [
    { id: null, label: t("capture.audioDeviceAuto"), selected: chosen === null },
    ...listed.map((device) => ({
      id: device.id,
      label: deviceOptionLabel(device, badge),
      selected: device.id === chosen,
    })),
  ];
  if (chosen && !chosenRecord)
    rows.push({ id: null, label: t("settings.captureDeviceMissing"), selected: true, missing: true });
  return { status, rows };
}
