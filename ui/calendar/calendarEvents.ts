// The calendars of the user's own: their iCalendar feeds read into occurrences of events over a
// span of days, recurring events expanded with their exceptions and time zones, all-day events
// kept as days. Parsing uses ical.js.
import ICAL from "ical.js";
import { findCallLink } from "./callLinks";

export interface CalendarOccurrence {
  /** Stable for this occurrence: the event's UID and the occurrence's original start. */
  key: string;
  calendarId: string;
  title: string;
  /** Milliseconds since the epoch; for an all-day event, local midnight of its first day. */
  start: number;
  end: number;
  allDay: boolean;
  callLink: string | null;
  attendees: string[];
}

/** A parsed feed: its events, ready to be expanded over any span. */
export interface ParsedCalendar {
  calendarId: string;
  events: ICAL.Event[];
}

// A rule that would run on for ever stops here, whatever the span asked for.
const MAX_OCCURRENCES_PER_EVENT = 5000;

/** Parses a feed; throws with the parser's reason when the text is no calendar. */
export function parseCalendar(calendarId: string, text: string): ParsedCalendar {
  const root = new ICAL.Component(ICAL.parse(text));
  for (const zone of root.getAllSubcomponents("vtimezone")) {
    const tzid = String(zone.getFirstPropertyValue("tzid") ?? "");
    if (tzid && !ICAL.TimezoneService.has(tzid)) ICAL.TimezoneService.register(zone);
  }
  const masters = new Map<string, ICAL.Event>();
  const exceptions: ICAL.Event[] = [];
  const single: ICAL.Event[] = [];
  for (const component of root.getAllSubcomponents("vevent")) {
    const event = new ICAL.Event(component);
    if (
      String(component.getFirstPropertyValue("status") ?? "").toUpperCase() === "CANCELLED" &&
      !event.isRecurrenceException()
    ) {
      continue;
    }
    if (event.isRecurrenceException()) exceptions.push(event);
    else if (event.isRecurring()) masters.set(event.uid, event);
    else single.push(event);
  }
  for (const exception of exceptions) {
    const master = masters.get(exception.uid);
    if (master) master.relateException(exception);
    else single.push(exception);
  }
  return { calendarId, events: [...single, ...masters.values()] };
}

function millis(time: ICAL.Time): number {
  if (time.isDate) return new Date(time.year, time.month - 1, time.day).getTime();
  return time.toJSDate().getTime();
}

function attendeesOf(event: ICAL.Event): string[] {
  const names: string[] = [];
  for (const attendee of event.attendees) {
    const name = attendee.getParameter("cn");
    const address = String(attendee.getFirstValue() ?? "").replace(/^mailto:/i, "");
    const label = (typeof name === "string" && name.trim()) || address;
    if (label && !names.includes(label)) names.push(label);
  }
  return names;
}

function occurrence(
  calendarId: string,
  item: ICAL.Event,
  start: ICAL.Time,
  end: ICAL.Time,
  originalStart: ICAL.Time,
): CalendarOccurrence | null {
  if (String(item.component.getFirstPropertyValue("status") ?? "").toUpperCase() === "CANCELLED") return null;
  return {
    key: `${calendarId}:${item.uid}:${originalStart.toString()}`,
    calendarId,
    title: item.summary?.trim() || "",
    start: millis(start),
    end: millis(end),
    allDay: start.isDate,
    callLink: findCallLink([
      item.location,
      item.description,
      String(item.component.getFirstPropertyValue("url") ?? ""),
      String(item.component.getFirstPropertyValue("x-google-conference") ?? ""),
    ]),
    attendees: attendeesOf(item),
  };
}

/** The occurrences that overlap [from, to) (milliseconds), in order of their start. */
export function occurrencesBetween(
  calendars: readonly ParsedCalendar[],
  from: number,
  to: number,
): CalendarOccurrence[] {
  const found: CalendarOccurrence[] = [];
  const overlaps = (o: CalendarOccurrence) => o.start < to && Math.max(o.end, o.start + 1) > from;
  for (const { calendarId, events } of calendars) {
    for (const event of events) {
      if (!event.startDate) continue;
      if (!event.isRecurring()) {
        const single = occurrence(
          calendarId,
          event,
          event.startDate,
          event.endDate ?? event.startDate,
          event.startDate,
        );
        if (single && overlaps(single)) found.push(single);
        continue;
      }
      const iterator = event.iterator();
      for (let n = 0, next = iterator.next(); next && n < MAX_OCCURRENCES_PER_EVENT; n++, next = iterator.next()) {
        if (millis(next) >= to) break;
        const details = event.getOccurrenceDetails(next);
        const one = occurrence(calendarId, details.item, details.startDate, details.endDate, details.recurrenceId);
        if (one && overlaps(one)) found.push(one);
      }
    }
  }
  return found.sort((a, b) => a.start - b.start || a.title.localeCompare(b.title));
}

// An event counts as now from this long before its start, as people join a little early.
const EARLY_JOIN_MS = 10 * 60 * 1000;

/** The timed event going on at `now` (or about to start), the one starting nearest to `now`; null when none. */
export function occurrenceNow(calendars: readonly ParsedCalendar[], now: number): CalendarOccurrence | null {
  const going = occurrencesBetween(calendars, now, now + EARLY_JOIN_MS + 1).filter(
    (o) => !o.allDay && o.start - EARLY_JOIN_MS <= now && now < o.end && o.title,
  );
  going.sort((a, b) => Math.abs(a.start - now) - Math.abs(b.start - now));
  return going[0] ?? null;
}
