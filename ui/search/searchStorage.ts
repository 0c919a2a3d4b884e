// The search index of one account on disk: the browser database "kestova-search-" + account id
// holds the indexed documents (the index is rebuilt from them at start) and, per service meeting
// whose detail was read for the index, the meeting's last update then. Writes are gathered and
// written together a moment later; reads see gathered writes at once, and the documents read
// lately are kept for the next keystrokes.
import { finished, settle } from "../common/indexedDb";
import type { SearchDocument } from "./noteDocuments";
import type { IndexChange } from "./searchIndex";

const DATABASE_VERSION = 1;
const DOCUMENTS = "documents";
const MEETINGS = "meetings";
const WRITE_DELAY_MS = 300;
/** Documents read lately, kept for the next keystrokes of the same search. */
const RECENT_DOCUMENTS = 256;

interface FetchedMeeting {
  noteId: string;
  updatedAt: string;
}

export interface SearchStorage {
  readAll(): Promise<SearchDocument[]>;
  read(ids: readonly string[]): Promise<Map<string, SearchDocument>>;
  write(change: IndexChange): void;
  /** Per service meeting read for the index, its `updatedAt` then. */
  fetchedMeetings(): Promise<Map<string, string>>;
  markFetched(noteId: string, updatedAt: string): void;
  /** Writes what is gathered now. */
  flush(): Promise<void>;
  close(): void;
}

export function databaseName(accountId: string): string {
  return `kestova-search-${accountId}`;
}

function openDatabase(factory: IDBFactory, name: string): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const request = factory.open(name, DATABASE_VERSION);
    request.onupgradeneeded = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains(DOCUMENTS)) db.createObjectStore(DOCUMENTS, { keyPath: "id" });
      if (!db.objectStoreNames.contains(MEETINGS)) db.createObjectStore(MEETINGS, { keyPath: "noteId" });
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
    request.onblocked = () => reject(new Error("Search database is blocked"));
  });
}

export async function openSearchStorage(
  accountId: string,
  factory: IDBFactory | undefined = globalThis.indexedDB,
): Promise<SearchStorage> {
  if (!factory) throw new Error("No browser database");
  const db = await openDatabase(factory, databaseName(accountId));
  /** Gathered writes: a document, or null for a removal. */
  const pending = new Map<string, SearchDocument | null>();
  const pendingMeetings = new Map<string, FetchedMeeting>();
  const recent = new Map<string, SearchDocument>();
  /** Moves with every write, so that a read overtaken by one keeps nothing it read. */
  let writes = 0;
  let timer: ReturnType<typeof setTimeout> | null = null;
  let closed = false;

  const keepRecent = (document: SearchDocument) => {
    recent.delete(document.id);
    recent.set(document.id, document);
    if (recent.size > RECENT_DOCUMENTS) recent.delete(recent.keys().next().value as string);
  };

  const flush = async () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    if (closed || (pending.size === 0 && pendingMeetings.size === 0)) return;
    const documents = [...pending.entries()];
    const meetings = [...pendingMeetings.values()];
    pending.clear();
    pendingMeetings.clear();
    const transaction = db.transaction([DOCUMENTS, MEETINGS], "readwrite");
    const store = transaction.objectStore(DOCUMENTS);
    for (const [id, document] of documents) {
      if (document) store.put(document);
      else store.delete(id);
    }
    for (const meeting of meetings) transaction.objectStore(MEETINGS).put(meeting);
    await finished(transaction);
  };

  const schedule = () => {
    if (timer === null && !closed) timer = setTimeout(() => void flush().catch(() => {}), WRITE_DELAY_MS);
  };

  return {
    async readAll() {
      const transaction = db.transaction(DOCUMENTS, "readonly");
      return settle(transaction.objectStore(DOCUMENTS).getAll() as IDBRequest<SearchDocument[]>);
    },

    async read(ids) {
      const found = new Map<string, SearchDocument>();
      const missing = ids.filter((id) => {
        const known = pending.has(id) ? pending.get(id) : recent.get(id);
        if (known) found.set(id, known);
        return known === undefined;
      });
      if (missing.length === 0) return found;
      const writesBefore = writes;
      const store = db.transaction(DOCUMENTS, "readonly").objectStore(DOCUMENTS);
      const documents = await Promise.all(missing.map((id) => settle(store.get(id) as IDBRequest<SearchDocument>)));
      for (const document of documents) {
        if (!document) continue;
        found.set(document.id, document);
        if (writes === writesBefore) keepRecent(document);
      }
      return found;
    },

    write(change) {
      writes += 1;
      change.put.forEach((document) => pending.set(document.id, document));
      change.removed.forEach((id) => pending.set(id, null));
      [...change.put.map((document) => document.id), ...change.removed].forEach((id) => recent.delete(id));
      schedule();
    },

    async fetchedMeetings() {
      const transaction = db.transaction(MEETINGS, "readonly");
      const rows = await settle(transaction.objectStore(MEETINGS).getAll() as IDBRequest<FetchedMeeting[]>);
      return new Map([...rows, ...pendingMeetings.values()].map((row) => [row.noteId, row.updatedAt]));
    },

    markFetched(noteId, updatedAt) {
      pendingMeetings.set(noteId, { noteId, updatedAt });
      schedule();
    },

    flush,

    close() {
      void flush()
        .catch(() => {})
        .finally(() => db.close());
      closed = true;
    },
  };
}
