// The search of one signed-in account: the index rebuilt from the account's database, then kept
// in line with the account's visible notes, and completed in the background with the service
// meetings only listed so far. Stopping it (sign-out, another account) drops the index from
// memory and leaves the database as it is for the account's next sign-in.
import type { Note } from "../notes/noteTypes";
import { runMeetingBackfill } from "./meetingBackfill";
import { followNotes, indexMeetingDetail, indexNote } from "./noteIndexing";
import { createSearchIndex, type SearchIndex } from "./searchIndex";
import type { SearchStorage } from "./searchStorage";

export interface SearchSessionDeps {
  accountId: string;
  openStorage(accountId: string): Promise<SearchStorage>;
  /** The account's visible notes now. */
  notes(): readonly Note[];
  /** Calls back with the visible notes whenever they change; returns the unsubscribe. */
  watchNotes(listener: (notes: readonly Note[]) => void): () => void;
  fetchDetail(note: Note): Promise<Note>;
  mayFetch(): boolean;
  /** Delay before the background completion starts and between its rounds. */
  wait?(ms: number, stopped: AbortSignal): Promise<boolean>;
  /** The index is ready, or changed. */
  onIndex(index: SearchIndex, storage: SearchStorage): void;
  onFailure(error: unknown): void;
}

function abortableWait(ms: number, stopped: AbortSignal): Promise<boolean> {
  return new Promise((resolve) => {
    if (stopped.aborted) return resolve(false);
    const timer = setTimeout(() => resolve(true), ms);
    stopped.addEventListener("abort", () => {
      clearTimeout(timer);
      resolve(false);
    });
  });
}

export function startSearchSession(deps: SearchSessionDeps): () => void {
  const stop = new AbortController();
  const wait = deps.wait ?? abortableWait;
  let storage: SearchStorage | null = null;
  let unwatch = () => {};

  const run = async () => {
    storage = await deps.openStorage(deps.accountId);
    if (stop.signal.aborted) return;
    const stored = await storage.readAll();
    if (stop.signal.aborted) return;
    const opened = storage;
    let announce = () => {};
    const index = createSearchIndex((change) => {
      opened.write(change);
      announce();
    });
    await index.load(stored);
    if (stop.signal.aborted) return;
    let followed = deps.notes();
    followed.forEach((note) => indexNote(index, note));
    announce = () => deps.onIndex(index, opened);
    unwatch = deps.watchNotes((notes) => {
      followNotes(index, followed, notes);
      followed = notes;
    });
    announce();
    await runMeetingBackfill({
      notes: () => followed,
      fetched: await opened.fetchedMeetings(),
      fetchDetail: deps.fetchDetail,
      complete: (note, detail) => {
        indexMeetingDetail(index, note.id, detail);
        opened.markFetched(note.id, note.updatedAt);
      },
      mayFetch: deps.mayFetch,
      wait: (ms) => wait(ms, stop.signal),
    });
  };

  run().catch((error: unknown) => {
    if (!stop.signal.aborted) deps.onFailure(error);
  });
  return () => {
    stop.abort();
    unwatch();
    storage?.close();
  };
}
