// The options of a settings device select: the picker's rows, with the "Auto" row named after
// the current system default and the stored "system default" value for it.
import type { AudioDeviceRecord, DefaultDevices } from "../audio/audioDevices";
import { deviceDisplayName } from "../audio/audioDevices";
import { SYSTEM_DEFAULT_DEVICE, type AudioPreferences } from "../audio/audioPreferences";
import { pickerView, type PickerDirection } from "../audio/devicePickerRows";
import { t } from "../strings/i18n";

export const MISSING_DEVICE = "__missing__";

export interface DeviceOption {
  value: string;
  label: string;
}

export interface DeviceSelectView {
  status: string;
  value: string;
  options: DeviceOption[];
}

export function deviceSelectView(
  direction: PickerDirection,
  devices: AudioDeviceRecord[],
  defaults: DefaultDevices,
  preferences: AudioPreferences,
): DeviceSelectView {
  const view = pickerView(direction, devices, defaults, preferences, t("settings.captureDeviceRoomBadge"));
  const defaultSide = direction === "input" ? defaults.input : defaults.output;
  const defaultName = defaultSide ? deviceDisplayName(defaultSide) : t("settings.audioDeviceUnavailable");
  const options = view.rows.map((row) => {
    if (row.missing) return { value: MISSING_DEVICE, label: row.label };
    if (row.id === null)
      return { value: SYSTEM_DEFAULT_DEVICE, label: t("settings.captureDeviceSystemDefault", { device: defaultName }) };
    return { value: row.id, label: row.label };
  });
  const selected = view.rows.findIndex((row) => row.selected);
  return { status: view.status, value: options[selected]?.value ?? SYSTEM_DEFAULT_DEVICE, options };
}
