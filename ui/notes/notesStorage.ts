// The notes' part of the web view's local storage: the settings record and each user's local
// drafts. Unreadable values read as absent; write failures are the caller's to handle.
import type { NoteSettings } from "./noteSettings";
import type { Note } from "./noteTypes";
import { isPlainObject } from "./plainObject";

export const SETTINGS_KEY = "kestova-penvale-settings-v1";
export const LOCAL_DRAFTS_KEY_PREFIX = "kestova-penvale-local-drafts-v1:";
/** A store of an older version; removed once the legacy database has been opened. */
export const OLDER_STORE_KEY = "kestova-mirelux-v1";

export interface SettingsRecord {
  settings: Partial<NoteSettings>;
  settingsSchemaVersion?: number;
}

function readJson(key: string): unknown {
  try {
    const text = window.localStorage.getItem(key);
    return text === null ? undefined : JSON.parse(text);
  } catch {
    return undefined;
  }
}

export function readSettingsRecord(): SettingsRecord | null {
  const value = readJson(SETTINGS_KEY);
  if (!isPlainObject(value) || !isPlainObject(value.settings)) return null;
  const version = value.settingsSchemaVersion;
  return {
    settings: value.settings as Partial<NoteSettings>,
    ...(typeof version === "number" ? { settingsSchemaVersion: version } : {}),
  };
}

export function writeSettingsRecord(settings: NoteSettings, version: number): void {
  window.localStorage.setItem(SETTINGS_KEY, JSON.stringify({ settings, settingsSchemaVersion: version }));
}

export function localDraftsKey(userId: string): string {
  return `${LOCAL_DRAFTS_KEY_PREFIX}${userId}`;
}

/** The stored drafts of a user as they were written; entries without an id are dropped. */
export function readLocalDrafts(userId: string): Note[] {
  const value = readJson(localDraftsKey(userId));
  if (!Array.isArray(value)) return [];
  return value.filter((entry): entry is Note => isPlainObject(entry) && typeof entry.id === "string");
}

/** Writes a user's drafts; an empty list removes the key. */
export function writeLocalDrafts(userId: string, drafts: Note[]): void {
  if (drafts.length === 0) window.localStorage.removeItem(localDraftsKey(userId));
  else window.localStorage.setItem(localDraftsKey(userId), JSON.stringify(drafts));
}

export function removeOlderStore(): void {
  window.localStorage.removeItem(OLDER_STORE_KEY);
}
