// The devices the pickers show: the core's device list and defaults with the stored choice,
// read again on device changes and preference changes while a picker is on screen.
import { createStore } from "zustand/vanilla";
import type { AudioDeviceRecord, DefaultDevices } from "./audioDevices";
import { getDefaultAudioDevices, listAudioDevices } from "./audioDevices";
import {
  AUDIO_PREFERENCE_CHANGED_EVENT,
  DEFAULT_AUDIO_PREFERENCES,
  readAudioPreferences,
  type AudioPreferences,
} from "./audioPreferences";
import { onAudioDeviceChange } from "./windowCaptureRoutes";

export interface CaptureDeviceState {
  devices: AudioDeviceRecord[];
  defaults: DefaultDevices;
  preferences: AudioPreferences;
}

export const captureDeviceStore = createStore<CaptureDeviceState>()(() => ({
  devices: [],
  defaults: { input: null, output: null },
  preferences: DEFAULT_AUDIO_PREFERENCES,
}));

let refreshNumber = 0;

export async function refreshCaptureDevices(): Promise<void> {
  refreshNumber += 1;
  const mine = refreshNumber;
  const preferences = readAudioPreferences();
  captureDeviceStore.setState({ preferences });
  const [list, defaults] = await Promise.all([listAudioDevices(), getDefaultAudioDevices()]);
  // An older refresh that finishes late does not overwrite a newer one.
  if (mine === refreshNumber) captureDeviceStore.setState({ devices: list.devices, defaults, preferences });
}

/** Keeps the catalogue current until the returned cleanup runs. */
export function startCaptureDeviceRefresh(): () => void {
  const refresh = () => void refreshCaptureDevices();
  refresh();
  const stopDevices = onAudioDeviceChange(refresh);
  window.addEventListener(AUDIO_PREFERENCE_CHANGED_EVENT, refresh);
  return () => {
    stopDevices();
    window.removeEventListener(AUDIO_PREFERENCE_CHANGED_EVENT, refresh);
  };
}
