// The user's settings, stored beside the notes, and how older stored versions are brought up
// to date.

export type TranscriptionLanguage = "Multi" | "English" | "中文";

/** An app seen holding the microphone, and whether its calls get the offer to record. */
export interface CallAppChoice {
  name: string;
  ask: boolean;
}

export interface NoteSettings {
  uiLocale: "en" | "zh";
  /** The transcription language. */
  defaultLanguage: TranscriptionLanguage;
  captureSystemAudio: boolean;
  captureMicrophone: boolean;
  /** Output language code of enhanced notes; follows the interface language while unset. */
  enhancedNoteLanguage?: string;
  /** Offer to record when another app starts using the microphone; on while unset. */
  offerRecordingOnCalls?: boolean;
  /** The apps seen using the microphone, by their key (see `callAppKey`); none while unset. */
  callApps?: Readonly<Record<string, CallAppChoice>>;
}

export const SETTINGS_SCHEMA_VERSION = 8;

export const DEFAULT_SETTINGS: Readonly<NoteSettings> = Object.freeze({
  uiLocale: "en",
  defaultLanguage: "Multi",
  captureSystemAudio: true,
  captureMicrophone: true,
});

/** Defaults, then the stored settings, then the change; later values win. */
export function mergeSettings(
  stored: Partial<NoteSettings> | undefined,
  change: Partial<NoteSettings> = {},
): NoteSettings {
  return { ...DEFAULT_SETTINGS, ...stored, ...change };
}

function speaksChinese(language: string): boolean {
  const lower = language.toLowerCase();
  return language.includes("中") || lower.startsWith("zh") || lower.includes("chinese");
}

/** Brings settings stored under schema version `fromVersion` up to the current version. */
export function migrateSettings(settings: NoteSettings, fromVersion: number): NoteSettings {
  let migrated = settings;
  if (fromVersion < 2) migrated = { ...migrated, captureSystemAudio: true };
  if (fromVersion < 5)
    migrated = { ...migrated, uiLocale: speaksChinese(String(migrated.defaultLanguage ?? "")) ? "zh" : "en" };
  return migrated;
}
