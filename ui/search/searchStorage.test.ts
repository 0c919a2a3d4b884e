// The search's database: reads see what was written even before it reaches the disk, and a
// document read earlier never hides a newer version of it.
import { IDBFactory } from "fake-indexeddb";
import { describe, expect, it } from "vitest";
import type { SearchDocument } from "./noteDocuments";
import { openSearchStorage } from "./searchStorage";

const version = (text: string): SearchDocument => ({ id: "note_a|notes", noteId: "note_a", kind: "notes", text });

describe("the search database", () => {
  it.each([
    { name: "before the write reaches the disk", flushFirst: false },
    { name: "after it reached the disk", flushFirst: true },
  ])("reads the newest version of a document $name", async ({ flushFirst }) => {
    const storage = await openSearchStorage("alice", new IDBFactory());
    storage.write({ put: [version("first")], removed: [] });
    await storage.flush();
    expect((await storage.read(["note_a|notes"])).get("note_a|notes")?.text).toBe("first");
    storage.write({ put: [version("second")], removed: [] });
    if (flushFirst) await storage.flush();
    expect((await storage.read(["note_a|notes"])).get("note_a|notes")?.text).toBe("second");
    storage.write({ put: [], removed: ["note_a|notes"] });
    if (flushFirst) await storage.flush();
    expect((await storage.read(["note_a|notes"])).size).toBe(0);
    await storage.flush();
    expect(await storage.readAll()).toEqual([]);
  });
});
