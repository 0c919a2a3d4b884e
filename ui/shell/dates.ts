// Dates as the shell shows them: row times of notes and the days of "Coming up".
import { calendarDaysBefore } from "../notes/noteLists";
import type { Locale } from "../strings/i18n";

export const COMING_UP_DAYS = 5;

function intlLocale(locale: Locale): string {
  return locale === "zh" ? "zh-CN" : "en";
}

/** Hours and minutes for today, else the short month and day. */
export function noteRowTime(updatedAt: string, locale: Locale, now: Date = new Date()): string {
  const date = new Date(updatedAt);
  const today = calendarDaysBefore(date, now) === 0;
  const options: Intl.DateTimeFormatOptions = today
    ? { hour: "2-digit", minute: "2-digit", hourCycle: "h23" }
    : { month: "short", day: "numeric" };
  return new Intl.DateTimeFormat(intlLocale(locale), options).format(date);
}

/** An event's start as hours and minutes, 00–23. */
export function eventTime(startMs: number, locale: Locale): string {
  return new Intl.DateTimeFormat(intlLocale(locale), { hour: "2-digit", minute: "2-digit", hourCycle: "h23" }).format(
    new Date(startMs),
  );
}

export interface ComingUpDay {
  key: string;
  /** Local midnight of the day, in milliseconds. */
  start: number;
  dayOfMonth: number;
  month: string;
  weekday: string;
}

/** Five consecutive days starting `offset` days after today. */
export function comingUpDays(offset: number, locale: Locale, today: Date = new Date()): ComingUpDay[] {
  const month = new Intl.DateTimeFormat(intlLocale(locale), { month: "long" });
  const weekday = new Intl.DateTimeFormat(intlLocale(locale), { weekday: "short" });
  return Array.from({ length: COMING_UP_DAYS }, (_, index) => {
    const day = new Date(today.getFullYear(), today.getMonth(), today.getDate() + offset + index);
    return {
      key: `${day.getFullYear()}-${day.getMonth() + 1}-${day.getDate()}`,
      start: day.getTime(),
      dayOfMonth: day.getDate(),
      month: month.format(day),
      weekday: weekday.format(day),
    };
  });
}
