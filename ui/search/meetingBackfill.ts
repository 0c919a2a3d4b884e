// Completing the index with the service meetings only listed so far: their detail (notes,
// enhanced notes, transcript) is read in the background, a few meetings at a time with a pause
// between rounds, never while a recording runs, and each meeting read is remembered with its
// last update, so a restart carries on with the rest and a meeting changed since is read again.
import type { Note } from "../notes/noteTypes";
import { isOutline } from "./noteIndexing";

export interface BackfillDeps {
  /** The notes to complete from, as the index follows them. */
  notes(): readonly Note[];
  /** Per note read already, its `updatedAt` then. */
  fetched: Map<string, string>;
  /** Reads the meeting's detail as a note. */
  fetchDetail(note: Note): Promise<Note>;
  /** Indexes a detail that was read and remembers it. */
  complete(note: Note, detail: Note): void;
  /** False while recording, or without a session the service accepts. */
  mayFetch(): boolean;
  /** Waits `ms`, or ends early (resolving false) when stopped. */
  wait(ms: number): Promise<boolean>;
}

export const BACKFILL_BATCH = 2;
export const BACKFILL_PAUSE_MS = 1500;
export const BACKFILL_IDLE_MS = 5000;

export function needsDetail(note: Note, fetched: ReadonlyMap<string, string>): boolean {
  return isOutline(note) && fetched.get(note.id) !== note.updatedAt;
}

/** Runs until `wait` reports the end; returns when stopped. */
export async function runMeetingBackfill(deps: BackfillDeps): Promise<void> {
  const failed = new Set<string>();
  for (;;) {
    const due = deps.mayFetch()
      ? deps
          .notes()
          .filter((note) => needsDetail(note, deps.fetched) && !failed.has(note.id))
          .slice(0, BACKFILL_BATCH)
      : [];
    if (due.length > 0) {
      await Promise.all(
        due.map(async (note) => {
          try {
            deps.complete(note, await deps.fetchDetail(note));
            deps.fetched.set(note.id, note.updatedAt);
          } catch {
            // Tried again at the next start; the note stays findable by what the list gave.
            failed.add(note.id);
          }
        }),
      );
    }
    if (!(await deps.wait(due.length > 0 ? BACKFILL_PAUSE_MS : BACKFILL_IDLE_MS))) return;
  }
}
