// Settings at start-up: the stored record, else whatever the legacy database held, brought up
// to the current schema; the defaults when there is neither.
import { readLegacySettings } from "./legacyDatabase";
import { mergeSettings, migrateSettings, SETTINGS_SCHEMA_VERSION, type NoteSettings } from "./noteSettings";
import { isPlainObject } from "./plainObject";
import { readSettingsRecord, writeSettingsRecord, type SettingsRecord } from "./notesStorage";

function storeMigrated(settings: NoteSettings): void {
  try {
    writeSettingsRecord(settings, SETTINGS_SCHEMA_VERSION);
  } catch {
    // Migrated again at the next start.
  }
}

async function recordFromLegacyDatabase(): Promise<SettingsRecord | null> {
  const legacy = await readLegacySettings();
  if (!legacy) return null;
  const version = typeof legacy.settingsSchemaVersion === "number" ? legacy.settingsSchemaVersion : 1;
  const stored = isPlainObject(legacy.settings) ? (legacy.settings as Partial<NoteSettings>) : {};
  const settings = migrateSettings(mergeSettings(stored), version);
  storeMigrated(settings);
  return { settings, settingsSchemaVersion: SETTINGS_SCHEMA_VERSION };
}

export async function loadSettings(): Promise<NoteSettings> {
  const record = readSettingsRecord() ?? (await recordFromLegacyDatabase());
  if (!record) return mergeSettings(undefined);
  const version = record.settingsSchemaVersion ?? 1;
  const settings = migrateSettings(mergeSettings(record.settings), version);
  if (version < SETTINGS_SCHEMA_VERSION) storeMigrated(settings);
  return settings;
}
