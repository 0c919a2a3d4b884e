import { readFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { occurrencesBetween } from "./calendarEvents";
import { CALENDAR_CACHE_KEY_PREFIX, CALENDARS_KEY_PREFIX } from "./calendarSources";
import { createCalendarStore } from "./calendarStore";
import { CALENDAR_REFRESH_MS, createCalendarSync } from "./calendarSync";

const TEAM = readFileSync(join(import.meta.dirname, "teamCalendar.fixture.ics"), "utf8");
const span = [Date.parse("2026-12-20T00:00:00Z"), Date.parse("2027-01-13T00:00:00Z")] as const;

function setUp(feeds: Record<string, string | Error>) {
  const store = createCalendarStore();
  let user: string | null = "ann";
  const listeners = new Set<() => void>();
  let ids = 0;
  const fetchFeed = vi.fn(async (address: string) => {
    const feed = feeds[address];
    if (feed instanceof Error || feed === undefined) throw feed ?? new Error("unknown address");
    return feed;
  });
  const sync = createCalendarSync({
    store,
    currentUser: () => user,
    subscribeUser: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    fetchFeed,
    now: () => Date.now(),
    newId: () => `cal_${++ids}`,
  });
  const signIn = (next: string | null) => {
    user = next;
    for (const listener of listeners) listener();
  };
  const titles = () => occurrencesBetween(store.getState().parsed, ...span).map((o) => o.title);
  return { store, sync, fetchFeed, signIn, titles, feeds };
}

describe("calendar sync", () => {
  beforeEach(() => {
    localStorage.clear();
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
  });
  afterEach(() => vi.useRealTimers());

  it("adds a calendar, reads it, and shows it again offline after a restart", async () => {
    const first = setUp({ "https://cal.example.com/team.ics": TEAM });
    const stop = first.sync.start();
    await first.sync.add({ name: "Team", colour: "#2f7d6d", address: " https://cal.example.com/team.ics " });
    expect(first.titles()).toContain("Weekly sync (moved)");
    expect(first.store.getState().status.cal_1).toMatchObject({ error: null, reading: false });
    stop();

    const offline = setUp({
      "https://cal.example.com/team.ics": new Error("The calendar server did not answer in time."),
    });
    const stopOffline = offline.sync.start();
    await offline.sync.refreshAll();
    expect(offline.titles()).toContain("Weekly sync (moved)");
    expect(offline.store.getState().status.cal_1.error).toBe("The calendar server did not answer in time.");
    expect(offline.store.getState().status.cal_1.fetchedAt).not.toBeNull();
    stopOffline();
  });

  it("reads every calendar again every 15 minutes", async () => {
    const sync = setUp({ "https://cal.example.com/team.ics": TEAM });
    const stop = sync.sync.start();
    await sync.sync.add({ name: "Team", colour: "#2f7d6d", address: "https://cal.example.com/team.ics" });
    sync.fetchFeed.mockClear();
    vi.advanceTimersByTime(CALENDAR_REFRESH_MS);
    expect(sync.fetchFeed).toHaveBeenCalledWith("https://cal.example.com/team.ics");
    stop();
    sync.fetchFeed.mockClear();
    vi.advanceTimersByTime(CALENDAR_REFRESH_MS);
    expect(sync.fetchFeed).not.toHaveBeenCalled();
  });

  it("keeps a feed that is no calendar out, with the parser's reason", async () => {
    const sync = setUp({ "file:///tmp/notes.ics": "BEGIN:VCALENDAR\nBROKEN" });
    sync.sync.start();
    await sync.sync.add({ name: "Broken", colour: "#2f7d6d", address: "/tmp/notes.ics" });
    expect(sync.store.getState().parsed).toEqual([]);
    expect(sync.store.getState().status.cal_1.error).toBeTruthy();
  });

  it("turns a path into a file address and forgets a removed calendar and its cached text", async () => {
    const sync = setUp({ "file:///home/ann/My%20Team.ics": TEAM });
    sync.sync.start();
    await sync.sync.add({ name: "Team", colour: "#2f7d6d", address: "/home/ann/My Team.ics" });
    expect(sync.fetchFeed).toHaveBeenCalledWith("file:///home/ann/My%20Team.ics");
    sync.sync.remove("cal_1");
    expect(sync.store.getState()).toMatchObject({ sources: [], parsed: [], status: {} });
    expect(JSON.parse(localStorage.getItem(`${CALENDARS_KEY_PREFIX}ann`) ?? "null")).toEqual([]);
    expect(JSON.parse(localStorage.getItem(`${CALENDAR_CACHE_KEY_PREFIX}ann`) ?? "null")).toEqual({});
  });

  it("shows only the signed-in account's calendars", async () => {
    const sync = setUp({ "https://cal.example.com/team.ics": TEAM });
    sync.sync.start();
    await sync.sync.add({ name: "Team", colour: "#2f7d6d", address: "https://cal.example.com/team.ics" });
    sync.signIn(null);
    expect(sync.store.getState()).toMatchObject({ userId: null, sources: [], parsed: [] });
    sync.signIn("bo");
    expect(sync.store.getState()).toMatchObject({ userId: "bo", sources: [], parsed: [] });
    sync.signIn("ann");
    expect(sync.store.getState().sources.map((s) => s.name)).toEqual(["Team"]);
    expect(sync.titles()).toContain("Weekly sync");
  });
});
