// The browser database of earlier versions. It is opened only to carry its settings over; its
// notes are cleared and nothing else is ever written to it.
import { finished, settle } from "../common/indexedDb";
import { removeOlderStore } from "./notesStorage";

const DATABASE_NAME = "kestova-penvale-notes";
const DATABASE_VERSION = 1;
const META_STORE = "meta";
const NOTES_STORE = "notes";

export interface LegacySettings {
  settings: unknown;
  settingsSchemaVersion: unknown;
}

function openDatabase(factory: IDBFactory): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const request = factory.open(DATABASE_NAME, DATABASE_VERSION);
    request.onupgradeneeded = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains(META_STORE)) db.createObjectStore(META_STORE);
      if (!db.objectStoreNames.contains(NOTES_STORE)) db.createObjectStore(NOTES_STORE, { keyPath: "id" });
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
    request.onblocked = () => reject(new Error("Legacy notes database is blocked"));
  });
}

async function clearNotes(db: IDBDatabase): Promise<void> {
  try {
    const transaction = db.transaction(NOTES_STORE, "readwrite");
    transaction.objectStore(NOTES_STORE).clear();
    await finished(transaction);
  } catch {
    // The old notes are not read again; a store that cannot be cleared is left as it is.
  }
}

/** The settings kept in the legacy database, or null when it holds none or cannot be read. */
export async function readLegacySettings(): Promise<LegacySettings | null> {
  const factory: IDBFactory | undefined = globalThis.indexedDB;
  if (!factory) return null;
  let db: IDBDatabase | undefined;
  try {
    db = await openDatabase(factory);
    removeOlderStore();
    const meta = db.transaction(META_STORE, "readonly").objectStore(META_STORE);
    const [settings, settingsSchemaVersion] = await Promise.all([
      settle(meta.get("settings")),
      settle(meta.get("settingsSchemaVersion")),
    ]);
    await clearNotes(db);
    if (settings === undefined && settingsSchemaVersion === undefined) return null;
    return { settings, settingsSchemaVersion };
  } catch {
    return null;
  } finally {
    db?.close();
  }
}
