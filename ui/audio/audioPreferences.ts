// The user's capture devices, kept in local storage: which microphone and which output to
// capture (null = the system default) and whether to point out conference hardware. Older
// installs kept a room/computer choice under another key; it is carried over once.

export interface AudioPreferences {
  manualInputDeviceId: string | null;
  manualOutputDeviceId: string | null;
  autoSuggestRoomAudio: boolean;
}

export const AUDIO_PREFERENCES_KEY = "kestova-penvale-audio-capture-pref-v2";
export const LEGACY_ROOM_PREFERENCES_KEY = "kestova-penvale-room-audio-prefs-v1";
export const AUDIO_PREFERENCE_CHANGED_EVENT = "kestova-audio-preference-changed";
/** The picker value that stands for "system default"; stored as null. */
export const SYSTEM_DEFAULT_DEVICE = "__system_default__";

export const DEFAULT_AUDIO_PREFERENCES: AudioPreferences = {
  manualInputDeviceId: null,
  manualOutputDeviceId: null,
  autoSuggestRoomAudio: true,
};

type PreferenceStorage = Pick<Storage, "getItem" | "setItem" | "removeItem">;

function deviceId(value: unknown): string | null {
  if (typeof value !== "string") return null;
  const trimmed = value.trim();
  return trimmed && trimmed !== SYSTEM_DEFAULT_DEVICE ? trimmed : null;
}

function asObject(value: unknown): Record<string, unknown> | null {
  return typeof value === "object" && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : null;
}

function parseObject(text: string): Record<string, unknown> | null {
  try {
    return asObject(JSON.parse(text));
  } catch {
    return null;
  }
}

export function normaliseAudioPreferences(value: unknown): AudioPreferences {
  const record = asObject(value) ?? {};
  return {
    manualInputDeviceId: deviceId(record.manualInputDeviceId),
    manualOutputDeviceId: deviceId(record.manualOutputDeviceId),
    autoSuggestRoomAudio: typeof record.autoSuggestRoomAudio === "boolean" ? record.autoSuggestRoomAudio : true,
  };
}

function fromLegacy(legacy: Record<string, unknown> | null): AudioPreferences {
  const preferences = { ...DEFAULT_AUDIO_PREFERENCES };
  if (legacy?.source === "room") preferences.manualOutputDeviceId = deviceId(legacy.outputDeviceId);
  if (legacy?.source === "computer") preferences.autoSuggestRoomAudio = false;
  return preferences;
}

function pageStorage(): PreferenceStorage | null {
  try {
    return typeof localStorage === "undefined" ? null : localStorage;
  } catch {
    return null;
  }
}

/** Reads the preferences, writing back their normalised form (and dropping the legacy key) when it differs. */
export function readAudioPreferences(storage: PreferenceStorage | null = pageStorage()): AudioPreferences {
  if (!storage) return { ...DEFAULT_AUDIO_PREFERENCES };
  try {
    const current = storage.getItem(AUDIO_PREFERENCES_KEY);
    const legacy = current === null ? storage.getItem(LEGACY_ROOM_PREFERENCES_KEY) : null;
    if (current === null && legacy === null) return { ...DEFAULT_AUDIO_PREFERENCES };
    const preferences =
      current !== null ? normaliseAudioPreferences(parseObject(current)) : fromLegacy(parseObject(legacy ?? ""));
    const text = JSON.stringify(preferences);
    if (text !== current) storage.setItem(AUDIO_PREFERENCES_KEY, text);
    storage.removeItem(LEGACY_ROOM_PREFERENCES_KEY);
    return preferences;
  } catch {
    return { ...DEFAULT_AUDIO_PREFERENCES };
  }
}

/**
 * Stores the preferences and announces the change to the window (the audio router and the
 * route resolver listen to it).
 */
export function saveAudioPreferences(
  preferences: AudioPreferences,
  storage: PreferenceStorage | null = pageStorage(),
  events: EventTarget | null = typeof window === "undefined" ? null : window,
): void {
  const normalised = normaliseAudioPreferences(preferences);
  try {
    storage?.setItem(AUDIO_PREFERENCES_KEY, JSON.stringify(normalised));
    storage?.removeItem(LEGACY_ROOM_PREFERENCES_KEY);
  } catch {
    // A full or unavailable storage keeps the previous choice; the event still tells listeners to look again.
  }
  events?.dispatchEvent(new Event(AUDIO_PREFERENCE_CHANGED_EVENT));
}

/** Saves one device choice, keeping the rest of the stored preferences. */
export function chooseCaptureDevice(direction: "input" | "output", id: string | null): void {
  const preferences = readAudioPreferences();
  saveAudioPreferences(
    direction === "input" ? { ...preferences, manualInputDeviceId: id } : { ...preferences, manualOutputDeviceId: id },
  );
}
