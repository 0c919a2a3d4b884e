// Reading the signed-in user's calendars: each feed at sign-in and every 15 minutes, the last
// text kept so that the calendars show offline, a failed read kept beside the last good one
// with its reason. Adding and removing calendars goes through here too.
import { parseCalendar, type ParsedCalendar } from "./calendarEvents";
import {
  loadCache,
  loadSources,
  normaliseAddress,
  saveCache,
  saveSources,
  type CachedFeed,
  type CalendarSource,
} from "./calendarSources";
import { EMPTY_CALENDARS, type CalendarStore, type FeedStatus } from "./calendarStore";

export const CALENDAR_REFRESH_MS = 15 * 60 * 1000;

export interface CalendarSyncDeps {
  store: CalendarStore;
  currentUser(): string | null;
  /** Calls `listener` whenever the signed-in user may have changed; returns the unsubscribe. */
  subscribeUser(listener: () => void): () => void;
  /** The feed's text; rejects with a sentence saying why it cannot be read. */
  fetchFeed(address: string): Promise<string>;
  now(): number;
  newId(): string;
}

export interface CalendarSync {
  /** Follows the signed-in user and reads the feeds now and every 15 minutes; returns the stop. */
  start(): () => void;
  add(source: Omit<CalendarSource, "id">): Promise<void>;
  remove(id: string): void;
  refreshAll(): Promise<void>;
}

function failureText(error: unknown): string {
  if (error instanceof Error) return error.message;
  return String(error);
}

export function createCalendarSync(deps: CalendarSyncDeps): CalendarSync {
  const { store } = deps;
  let cache: Record<string, CachedFeed> = {};

  const setStatus = (id: string, change: Partial<FeedStatus>) => {
    const status = store.getState().status;
    const previous = status[id] ?? { fetchedAt: null, error: null, reading: false };
    store.setState({ status: { ...status, [id]: { ...previous, ...change } } });
  };
  const replaceParsed = (calendar: ParsedCalendar) => {
    const others = store.getState().parsed.filter((parsed) => parsed.calendarId !== calendar.calendarId);
    store.setState({ parsed: [...others, calendar] });
  };

  function follow(userId: string | null): void {
    if (store.getState().userId === userId) return;
    if (!userId) {
      cache = {};
      store.setState(EMPTY_CALENDARS);
      return;
    }
    cache = loadCache(userId);
    const sources = loadSources(userId);
    const parsed: ParsedCalendar[] = [];
    const status: Record<string, FeedStatus> = {};
    for (const source of sources) {
      const cached = cache[source.id];
      status[source.id] = { fetchedAt: cached?.fetchedAt ?? null, error: null, reading: false };
      if (!cached) continue;
      try {
        parsed.push(parseCalendar(source.id, cached.text));
      } catch {
        delete cache[source.id];
      }
    }
    store.setState({ userId, sources, parsed, status });
  }

  const stillWanted = (userId: string, id: string) =>
    store.getState().userId === userId && store.getState().sources.some((source) => source.id === id);

  async function read(source: CalendarSource): Promise<void> {
    const userId = store.getState().userId;
    if (!userId) return;
    setStatus(source.id, { reading: true });
    try {
      const text = await deps.fetchFeed(source.address);
      const parsed = parseCalendar(source.id, text);
      if (!stillWanted(userId, source.id)) return;
      replaceParsed(parsed);
      cache = { ...cache, [source.id]: { text, fetchedAt: deps.now() } };
      saveCache(userId, cache);
      setStatus(source.id, { fetchedAt: deps.now(), error: null, reading: false });
    } catch (error) {
      if (stillWanted(userId, source.id)) setStatus(source.id, { error: failureText(error), reading: false });
    }
  }

  const sync: CalendarSync = {
    start() {
      follow(deps.currentUser());
      void sync.refreshAll();
      const stopUser = deps.subscribeUser(() => {
        const before = store.getState().userId;
        follow(deps.currentUser());
        if (store.getState().userId !== before) void sync.refreshAll();
      });
      const timer = setInterval(() => void sync.refreshAll(), CALENDAR_REFRESH_MS);
      return () => {
        clearInterval(timer);
        stopUser();
      };
    },
    async add(fields) {
      const userId = store.getState().userId;
      if (!userId) return;
      const source: CalendarSource = { ...fields, id: deps.newId(), address: normaliseAddress(fields.address) };
      const sources = [...store.getState().sources, source];
      store.setState({ sources });
      saveSources(userId, sources);
      await read(source);
    },
    remove(id) {
      const { userId, sources, parsed, status } = store.getState();
      if (!userId) return;
      const kept = sources.filter((source) => source.id !== id);
      const { [id]: _dropped, ...keptStatus } = status;
      const { [id]: _cached, ...keptCache } = cache;
      cache = keptCache;
      store.setState({ sources: kept, parsed: parsed.filter((p) => p.calendarId !== id), status: keptStatus });
      saveSources(userId, kept);
      saveCache(userId, cache);
    },
    async refreshAll() {
      await Promise.all(store.getState().sources.map((source) => read(source)));
    },
  };
  return sync;
}
