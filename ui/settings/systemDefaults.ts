// The system's default microphone and speakers as the settings show them: read when the dialog
// opens and again on every device change and whenever the window gains focus while it is open,
// and the Sound settings that change them.
import { createStore } from "zustand/vanilla";
import type { DefaultDevices } from "../audio/audioDevices";
import type { SettingsOpenResult } from "../audio/settingsPages";
import { t } from "../strings/i18n";

export interface SystemDefaultsState {
  defaults: DefaultDevices;
  /** What the last opening of the Sound settings gave. */
  soundStatus: string | null;
}

export interface SystemDefaultsParts {
  read(): Promise<DefaultDevices>;
  onDeviceChange(callback: () => void): () => void;
  openSoundSettings(): Promise<SettingsOpenResult>;
  events: Pick<EventTarget, "addEventListener" | "removeEventListener">;
}

export function soundSettingsStatus(result: SettingsOpenResult): string {
  if (result.opened) return t("permission.openedSoundSettings");
  return result.error?.trim() || t("permission.openSoundFailed");
}

export function createSystemDefaults(parts: SystemDefaultsParts) {
  const store = createStore<SystemDefaultsState>()(() => ({
    defaults: { input: null, output: null },
    soundStatus: null,
  }));
  let readNumber = 0;

  async function refresh(): Promise<void> {
    readNumber += 1;
    const mine = readNumber;
    const defaults = await parts.read();
    // A read that ends after a newer one started is stale.
    if (mine === readNumber) store.setState({ defaults });
  }

  /** Keeps the defaults current until the returned cleanup runs; the status of an earlier opening is dropped. */
  function start(): () => void {
    store.setState({ soundStatus: null });
    const onChange = () => void refresh();
    onChange();
    const stopDevices = parts.onDeviceChange(onChange);
    parts.events.addEventListener("focus", onChange);
    return () => {
      stopDevices();
      parts.events.removeEventListener("focus", onChange);
    };
  }

  async function openSoundSettings(): Promise<void> {
    let result: SettingsOpenResult;
    try {
      result = await parts.openSoundSettings();
    } catch {
      result = { opened: false };
    }
    store.setState({ soundStatus: soundSettingsStatus(result) });
    await refresh();
  }

  return { store, start, refresh, openSoundSettings };
}

export type SystemDefaults = ReturnType<typeof createSystemDefaults>;
