// One day's calendar events under "Coming up": the time (or "All day"), the calendar's colour
// and the title, which opens the event's note, and the call's link when the event has one.
import { openOccurrenceNote } from "../../calendar/windowCalendar";
import type { CalendarOccurrence } from "../../calendar/calendarEvents";
import type { CalendarSource } from "../../calendar/calendarSources";
import { openExternalUrl } from "../../platform/bridge";
import { t, type Locale } from "../../strings/i18n";
import { supplementaryText } from "../../strings/supplementaryTexts";
import { eventTime } from "../dates";

interface DayEventsProps {
  dayStart: number;
  occurrences: readonly CalendarOccurrence[];
  sources: readonly CalendarSource[];
  locale: Locale;
}

export function DayEvents({ dayStart, occurrences, sources, locale }: DayEventsProps) {
  if (occurrences.length === 0)
    return <span className="ui-body shell-day-empty">{supplementaryText("calendarNoEvents")}</span>;
  return (
    <ul className="shell-day-events">
      {occurrences.map((occurrence) => {
        const title = occurrence.title || supplementaryText("calendarUntitledEvent");
        const colour = sources.find((source) => source.id === occurrence.calendarId)?.colour;
        const time =
          occurrence.allDay || occurrence.start < dayStart
            ? supplementaryText("calendarAllDay")
            : eventTime(occurrence.start, locale);
        return (
          <li key={occurrence.key} className="shell-day-event" data-testid="coming-up-event">
            <button
              type="button"
              className="shell-day-event-open"
              title={t("home.openNoteFor", { title })}
              onClick={() => void openOccurrenceNote(occurrence)}
            >
              <span className="shell-day-event-dot" style={{ background: colour }} aria-hidden="true" />
              <span className="ui-micro shell-day-event-time">{time}</span>
              <span className="ui-body shell-day-event-title">{title}</span>
            </button>
            {occurrence.callLink && (
              <a
                className="shell-day-event-call ui-micro"
                href={occurrence.callLink}
                aria-label={supplementaryText("calendarJoinCall", { title })}
                title={supplementaryText("calendarJoinCall", { title })}
                onClick={(event) => {
                  event.preventDefault();
                  void openExternalUrl(occurrence.callLink ?? "").catch(() => {});
                }}
              >
                ↗
              </a>
            )}
          </li>
        );
      })}
    </ul>
  );
}
