// The note lists of the home screen and the sidebar: which notes are shown and how they are
// grouped by day. Layout belongs to the screens.
import type { Locale } from "../strings/i18n";
import { t } from "../strings/i18n";
import { newestFirst } from "./noteOrder";
import type { Note } from "./noteTypes";

export const CONTINUE_LIMIT = 20;

/** The signed-in user's notes plus the note being recorded; none while signed out. */
export function visibleNotes(notes: readonly Note[], userId: string | null, captureNoteId: string | null): Note[] {
  if (!userId) return [];
  return notes.filter(
    (note) => note.status !== "deleted" && (note.id === captureNoteId || note.ownerUserId === userId),
  );
}

function localDay(date: Date): Date {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate());
}

/** Whole calendar days from the day of `date` to the day of `today` (negative for later days). */
export function calendarDaysBefore(date: Date, today: Date): number {
  return Math.round((localDay(today).getTime() - localDay(date).getTime()) / 86_400_000);
}

export interface DayGroup {
  /** The local day, "YYYY-MM-DD". */
  day: string;
  label: string;
  notes: Note[];
}

function dayKey(date: Date): string {
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

/** Home "Continue": the 20 newest notes by local day, each day labelled with weekday, month and day. */
export function continueGroups(notes: readonly Note[], locale: Locale): DayGroup[] {
  const format = new Intl.DateTimeFormat(locale === "zh" ? "zh-CN" : "en", {
    weekday: "short",
    month: "short",
    day: "numeric",
  });
  const groups: DayGroup[] = [];
  for (const note of newestFirst(notes).slice(0, CONTINUE_LIMIT)) {
    const updated = new Date(note.updatedAt);
    const day = dayKey(updated);
    const last = groups.at(-1);
    if (last?.day === day) last.notes.push(note);
    else groups.push({ day, label: format.format(updated), notes: [note] });
  }
  return groups;
}

export type HistoryPeriod = "today" | "yesterday" | "previous7" | "older";

export interface HistoryGroup {
  period: HistoryPeriod;
  label: string;
  notes: Note[];
}

const PERIOD_LABEL_KEYS: Record<HistoryPeriod, string> = {
  today: "sidebar.historyToday",
  yesterday: "sidebar.historyYesterday",
  previous7: "sidebar.historyPrevious7",
  older: "sidebar.historyOlder",
};

function periodOf(daysBefore: number): HistoryPeriod {
  if (daysBefore <= 0) return "today";
  if (daysBefore === 1) return "yesterday";
  return daysBefore <= 7 ? "previous7" : "older";
}

/** Sidebar history: notes whose title contains the search text, by period, newest first; empty periods left out. */
export function historyGroups(notes: readonly Note[], search: string, today: Date = new Date()): HistoryGroup[] {
  const needle = search.trim().toLowerCase();
  const matching = newestFirst(notes.filter((note) => note.title.toLowerCase().includes(needle)));
  const byPeriod = new Map<HistoryPeriod, Note[]>();
  for (const note of matching) {
    const period = periodOf(calendarDaysBefore(new Date(note.updatedAt), today));
    const group = byPeriod.get(period);
    if (group) group.push(note);
    else byPeriod.set(period, [note]);
  }
  return (Object.keys(PERIOD_LABEL_KEYS) as HistoryPeriod[])
    .filter((period) => byPeriod.has(period))
    .map((period) => ({ period, label: t(PERIOD_LABEL_KEYS[period]), notes: byPeriod.get(period) ?? [] }));
}

/** What the sidebar says when no note matches. */
export function historyEmptyText(search: string): string {
  return t(search.trim() ? "sidebar.noMatchingNotes" : "sidebar.noNotesYet");
}
