// The signed-in user's calendars as the window knows them: the sources, each feed's parsed
// events, and how each one's last read went.
import { createStore, type StoreApi } from "zustand/vanilla";
import type { ParsedCalendar } from "./calendarEvents";
import type { CalendarSource } from "./calendarSources";

export interface FeedStatus {
  /** When the feed was last read successfully (milliseconds), if ever. */
  fetchedAt: number | null;
  /** Why the last read failed; null after a good one. */
  error: string | null;
  /** A read is under way. */
  reading: boolean;
}

export interface CalendarState {
  /** The account these calendars belong to; null while signed out. */
  userId: string | null;
  sources: CalendarSource[];
  parsed: ParsedCalendar[];
  status: Record<string, FeedStatus>;
}

export type CalendarStore = StoreApi<CalendarState>;

export const EMPTY_CALENDARS: CalendarState = { userId: null, sources: [], parsed: [], status: {} };

export function createCalendarStore(): CalendarStore {
  return createStore<CalendarState>(() => EMPTY_CALENDARS);
}

export const calendarStore: CalendarStore = createCalendarStore();
