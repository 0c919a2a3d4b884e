// Notes ordered by their last update, newest first.
import type { Note } from "./noteTypes";

export function updatedAtMs(note: Pick<Note, "updatedAt">): number {
  const ms = Date.parse(note.updatedAt);
  return Number.isNaN(ms) ? 0 : ms;
}

export function newestFirst<T extends Pick<Note, "updatedAt">>(notes: readonly T[]): T[] {
  return [...notes].sort((a, b) => updatedAtMs(b) - updatedAtMs(a));
}
