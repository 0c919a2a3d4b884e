// The search of an account over its browser database: what a restart finds again, what another
// account never sees, and how the service meetings only listed so far are completed in the
// background (a few at a time, paced, never while recording, carried on after a restart).
import { IDBFactory } from "fake-indexeddb";
import { afterEach, describe, expect, it } from "vitest";
import { line, note } from "../notes/notes.fixture";
import type { Note } from "../notes/noteTypes";
import { BACKFILL_BATCH, BACKFILL_IDLE_MS, BACKFILL_PAUSE_MS } from "./meetingBackfill";
import type { SearchIndex } from "./searchIndex";
import { startSearchSession } from "./searchSession";
import { openSearchStorage, type SearchStorage } from "./searchStorage";

interface Running {
  index: () => SearchIndex | null;
  storage: () => SearchStorage | null;
  found: (query: string) => string[];
  fetched: string[];
  waits: number[];
  setNotes: (notes: Note[]) => void;
  stop: () => void;
}

interface Options {
  notes: Note[];
  details?: Record<string, Note>;
  recording?: () => boolean;
  /** Rounds of the background completion before it stops itself. */
  rounds?: number;
}

const stops: Array<() => void> = [];
afterEach(() => stops.splice(0).forEach((stop) => stop()));

function start(factory: IDBFactory, accountId: string, options: Options): Running {
  let notes = options.notes;
  let listener: (notes: readonly Note[]) => void = () => {};
  let index: SearchIndex | null = null;
  let storage: SearchStorage | null = null;
  const fetched: string[] = [];
  const waits: number[] = [];
  let rounds = options.rounds ?? 0;
  const stop = startSearchSession({
    accountId,
    openStorage: (id) => openSearchStorage(id, factory),
    notes: () => notes,
    watchNotes: (next) => {
      listener = next;
      return () => {
        listener = () => {};
      };
    },
    fetchDetail: async (outline) => {
      fetched.push(outline.id);
      const detail = options.details?.[outline.id];
      if (!detail) throw new Error("no detail");
      return detail;
    },
    mayFetch: () => !(options.recording?.() ?? false),
    wait: async (ms) => {
      waits.push(ms);
      rounds -= 1;
      return rounds >= 0;
    },
    onIndex: (ready, opened) => {
      index = ready;
      storage = opened;
    },
    onFailure: (error) => {
      throw error;
    },
  });
  stops.push(stop);
  return {
    index: () => index,
    storage: () => storage,
    found: (query) => index?.search(query, () => 0).map((hit) => hit.noteId) ?? [],
    fetched,
    waits,
    setNotes: (next) => {
      notes = next;
      listener(next);
    },
    stop,
  };
}

async function until(condition: () => boolean): Promise<void> {
  for (let attempt = 0; attempt < 500 && !condition(); attempt += 1) await new Promise((r) => setTimeout(r, 5));
  expect(condition()).toBe(true);
}

const spoken = note({ id: "note_a", ownerUserId: "alice", transcript: [line("the zeppelin lands on monday")] });
const typed = note({ id: "note_b", ownerUserId: "alice", myNotes: "会议纪要：预算已经批准" });

describe("the search of an account", () => {
  it("finds after a restart what was indexed before, changes included", async () => {
    const factory = new IDBFactory();
    const first = start(factory, "alice", { notes: [spoken, typed] });
    await until(() => first.index() !== null);
    first.setNotes([spoken, { ...typed, myNotes: "预算已经批准 and the harbour" }]);
    await first.storage()!.flush();
    first.stop();

    const again = start(factory, "alice", { notes: [] });
    await until(() => again.index() !== null);
    expect(again.found("zeppelin")).toEqual(["note_a"]);
    expect(again.found("harbour")).toEqual(["note_b"]);
    expect(again.found("预算")).toEqual(["note_b"]);
    expect(again.found("会议纪要")).toEqual([]);
  });

  it("keeps accounts apart: another account's database holds nothing of the first", async () => {
    const factory = new IDBFactory();
    const alice = start(factory, "alice", { notes: [spoken] });
    await until(() => alice.index() !== null);
    await alice.storage()!.flush();
    alice.stop();

    const bob = start(factory, "bob", { notes: [] });
    await until(() => bob.index() !== null);
    expect(bob.found("zeppelin")).toEqual([]);
    expect(await bob.storage()!.readAll()).toEqual([]);
  });
});

describe("completing the listed meetings in the background", () => {
  const listed = (id: string) => note({ id, tandrelMeetingId: id, title: `Meeting ${id}`, ownerUserId: "alice" });
  const detailOf = (id: string, word: string) => ({ ...listed(id), transcript: [line(`we spoke about ${word}`)] });
  const meetings = ["1", "2", "3", "4", "5"].map(listed);
  const details = Object.fromEntries(meetings.map((each) => [each.id, detailOf(each.id, `topic${each.id}`)]));

  it("reads a few meetings a round with a pause between, and carries on after a restart", async () => {
    const factory = new IDBFactory();
    const first = start(factory, "alice", { notes: meetings, details, rounds: 1 });
    await until(() => first.waits.length === 2);
    expect(first.fetched).toEqual(["1", "2", "3", "4"].slice(0, BACKFILL_BATCH * 2));
    expect(first.waits).toEqual([BACKFILL_PAUSE_MS, BACKFILL_PAUSE_MS]);
    expect(first.found("topic2")).toEqual(["2"]);
    await first.storage()!.flush();
    first.stop();

    const again = start(factory, "alice", { notes: meetings, details, rounds: 1 });
    await until(() => again.waits.length === 2);
    expect(again.fetched).toEqual(["5"]);
    expect(again.waits).toEqual([BACKFILL_PAUSE_MS, BACKFILL_IDLE_MS]);
    expect(["topic1", "topic3", "topic5"].map((word) => again.found(word))).toEqual([["1"], ["3"], ["5"]]);
  });

  it("reads nothing while a recording runs, and reads again a meeting changed since", async () => {
    let roundsRecording = 1;
    const factory = new IDBFactory();
    const recording = () => roundsRecording-- > 0;
    const first = start(factory, "alice", { notes: meetings.slice(0, 1), details, rounds: 2, recording });
    await until(() => first.waits.length === 3);
    expect(first.waits).toEqual([BACKFILL_IDLE_MS, BACKFILL_PAUSE_MS, BACKFILL_IDLE_MS]);
    expect(first.fetched).toEqual(["1"]);
    const changed = { ...meetings[0], updatedAt: "2025-04-01T00:00:00.000Z" };
    first.setNotes([changed]);
    await first.storage()!.flush();
    first.stop();

    const again = start(factory, "alice", { notes: [changed], details, rounds: 0 });
    await until(() => again.waits.length === 1);
    expect(again.fetched).toEqual(["1"]);
  });
});
