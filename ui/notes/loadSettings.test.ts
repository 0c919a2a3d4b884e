import { IDBFactory } from "fake-indexeddb";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createNotesStore } from "./notesStore";
import { OLDER_STORE_KEY, SETTINGS_KEY } from "./notesStorage";

const LEGACY_DB = "kestova-penvale-notes";

function storedRecord(): unknown {
  const text = localStorage.getItem(SETTINGS_KEY);
  return text === null ? null : JSON.parse(text);
}

async function hydratedSettings() {
  const store = createNotesStore();
  await store.getState().hydrate();
  expect(store.getState().hydrated).toBe(true);
  return store.getState().settings;
}

function request<T>(req: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
}

async function openLegacy(create: boolean): Promise<IDBDatabase> {
  const open = indexedDB.open(LEGACY_DB, 1);
  open.onupgradeneeded = () => {
    if (!create) return;
    open.result.createObjectStore("meta");
    open.result.createObjectStore("notes", { keyPath: "id" });
  };
  return request(open);
}

async function seedLegacy(meta: Record<string, unknown>, notes: object[]): Promise<void> {
  const db = await openLegacy(true);
  const tx = db.transaction(["meta", "notes"], "readwrite");
  for (const [key, value] of Object.entries(meta)) tx.objectStore("meta").put(value, key);
  for (const stored of notes) tx.objectStore("notes").put(stored);
  await new Promise((resolve) => (tx.oncomplete = resolve));
  db.close();
}

async function legacyNoteCount(): Promise<number> {
  const db = await openLegacy(false);
  const count = await request(db.transaction("notes").objectStore("notes").count());
  db.close();
  return count;
}

beforeEach(() => {
  vi.stubGlobal("indexedDB", new IDBFactory());
});

afterEach(() => {
  vi.unstubAllGlobals();
  localStorage.clear();
});

describe("settings at start-up", () => {
  it("are the defaults when nothing was ever stored, and nothing is written for them", async () => {
    expect(await hydratedSettings()).toEqual({
      uiLocale: "en",
      defaultLanguage: "Multi",
      captureSystemAudio: true,
      captureMicrophone: true,
    });
    expect(storedRecord()).toBeNull();
  });

  it.each([
    [
      "version 1: system audio back on, Chinese interface from the transcription language",
      { captureSystemAudio: false, defaultLanguage: "中文", uiLocale: "en" },
      1,
      { captureSystemAudio: true, uiLocale: "zh" },
    ],
    [
      "no version counts as version 1",
      { captureSystemAudio: false, defaultLanguage: "English" },
      undefined,
      { captureSystemAudio: true, uiLocale: "en" },
    ],
    [
      "version 3: a zh-CN transcription language means Chinese",
      { captureSystemAudio: false, defaultLanguage: "zh-CN" },
      3,
      { captureSystemAudio: false, uiLocale: "zh" },
    ],
    [
      "version 4: 'Chinese (Mandarin)' means Chinese",
      { defaultLanguage: "Chinese (Mandarin)", uiLocale: "en" },
      4,
      { uiLocale: "zh" },
    ],
    [
      "version 4: English replaces a stored Chinese interface",
      { defaultLanguage: "English", uiLocale: "zh" },
      4,
      { uiLocale: "en" },
    ],
    [
      "version 5 keeps the user's choices",
      { captureSystemAudio: false, defaultLanguage: "中文", uiLocale: "en" },
      5,
      { captureSystemAudio: false, uiLocale: "en" },
    ],
  ])("migrate a stored record of %s", async (_case, settings, version, expected) => {
    localStorage.setItem(SETTINGS_KEY, JSON.stringify({ settings, settingsSchemaVersion: version }));
    const loaded = await hydratedSettings();
    expect(loaded).toMatchObject({ ...expected, captureMicrophone: true });
    expect(storedRecord()).toEqual({ settings: loaded, settingsSchemaVersion: 8 });
  });

  it("leave a current record alone", async () => {
    const record = {
      settings: { uiLocale: "zh", defaultLanguage: "English", captureSystemAudio: false, captureMicrophone: true },
      settingsSchemaVersion: 8,
    };
    localStorage.setItem(SETTINGS_KEY, JSON.stringify(record));
    expect(await hydratedSettings()).toEqual(record.settings);
  });

  it("carry the legacy database's settings over, clear its notes and remove the older store", async () => {
    await seedLegacy(
      {
        settings: { defaultLanguage: "中文", captureSystemAudio: false, enhancedNoteLanguage: "ja" },
        settingsSchemaVersion: 3,
      },
      [{ id: "old-1", title: "Old note" }],
    );
    localStorage.setItem(SETTINGS_KEY, "{not json");
    localStorage.setItem(OLDER_STORE_KEY, "[]");
    const loaded = await hydratedSettings();
    expect(loaded).toEqual({
      uiLocale: "zh",
      defaultLanguage: "中文",
      captureSystemAudio: false,
      captureMicrophone: true,
      enhancedNoteLanguage: "ja",
    });
    expect(storedRecord()).toEqual({ settings: loaded, settingsSchemaVersion: 8 });
    expect(await legacyNoteCount()).toBe(0);
    expect(localStorage.getItem(OLDER_STORE_KEY)).toBeNull();
  });

  it("take only the schema version from a legacy database without settings", async () => {
    await seedLegacy({ settingsSchemaVersion: 1 }, []);
    expect(await hydratedSettings()).toMatchObject({ captureSystemAudio: true, uiLocale: "en" });
    expect(storedRecord()).toMatchObject({ settingsSchemaVersion: 8 });
  });

  it("are the defaults when the legacy database is empty, which is then created with both stores", async () => {
    localStorage.setItem(OLDER_STORE_KEY, "[]");
    expect(await hydratedSettings()).toMatchObject({ uiLocale: "en" });
    expect(storedRecord()).toBeNull();
    expect(localStorage.getItem(OLDER_STORE_KEY)).toBeNull();
    expect(await legacyNoteCount()).toBe(0);
  });

  it("are the defaults when the web view has no database at all", async () => {
    vi.stubGlobal("indexedDB", undefined);
    localStorage.setItem(OLDER_STORE_KEY, "[]");
    expect(await hydratedSettings()).toMatchObject({ uiLocale: "en" });
    expect(localStorage.getItem(OLDER_STORE_KEY)).toBe("[]");
  });
});

describe("changing settings", () => {
  it("merges defaults, current settings and the change, and stores the result", async () => {
    localStorage.setItem(
      SETTINGS_KEY,
      JSON.stringify({ settings: { uiLocale: "zh", captureMicrophone: false }, settingsSchemaVersion: 8 }),
    );
    const store = createNotesStore();
    await store.getState().hydrate();
    store.getState().updateSettings({ enhancedNoteLanguage: "de" });
    const expected = {
      uiLocale: "zh",
      defaultLanguage: "Multi",
      captureSystemAudio: true,
      captureMicrophone: false,
      enhancedNoteLanguage: "de",
    };
    expect(store.getState().settings).toEqual(expected);
    expect(storedRecord()).toEqual({ settings: expected, settingsSchemaVersion: 8 });
  });
});
