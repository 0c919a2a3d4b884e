// "Coming up": five days from today, paged five at a time, with the events of the user's
// calendars; while no calendar is set, each day says that calendars can be connected.
import { useState } from "react";
import { useStore } from "zustand";
import { occurrencesBetween } from "../../calendar/calendarEvents";
import { calendarStore } from "../../calendar/calendarStore";
import { t } from "../../strings/i18n";
import { COMING_UP_DAYS, comingUpDays } from "../dates";
import { useLocale } from "../../window/hooks";
import { ChevronLeftIcon, ChevronRightIcon } from "../../window/components/icons";
import { DayEvents } from "./DayEvents";

const DAY_MS = 24 * 60 * 60 * 1000;

export function ComingUp() {
  const locale = useLocale();
  const [offset, setOffset] = useState(0);
  const sources = useStore(calendarStore, (state) => state.sources);
  const parsed = useStore(calendarStore, (state) => state.parsed);
  const days = comingUpDays(offset, locale);
  const first = days[0].start;
  const last = days[days.length - 1].start;
  const occurrences = occurrencesBetween(parsed, first, last + DAY_MS);
  return (
    <section className="shell-section" data-testid="coming-up">
      <div className="shell-section-header">
        <h2 className="ui-section-heading">{t("home.comingUp")}</h2>
        <div className="shell-paging">
          <button
            type="button"
            className="ui-icon-btn"
            aria-label={t("home.previousDays")}
            title={t("home.previousDays")}
            data-testid="coming-up-previous"
            onClick={() => setOffset(offset - COMING_UP_DAYS)}
          >
            <ChevronLeftIcon />
          </button>
          <button
            type="button"
            className="ui-icon-btn"
            aria-label={t("home.nextDays")}
            title={t("home.nextDays")}
            data-testid="coming-up-next"
            onClick={() => setOffset(offset + COMING_UP_DAYS)}
          >
            <ChevronRightIcon />
          </button>
        </div>
      </div>
      <ul className="shell-days">
        {days.map((day) => (
          <li key={day.key} className="shell-day" data-testid="coming-up-day">
            <div className="shell-day-date">
              <span className="shell-day-number">{day.dayOfMonth}</span>
              <span className="ui-micro">{day.month}</span>
              <span className="ui-micro">{day.weekday}</span>
            </div>
            {sources.length === 0 ? (
              <span className="ui-body">{t("home.calendarSyncComingSoon")}</span>
            ) : (
              <DayEvents
                dayStart={day.start}
                occurrences={occurrences.filter((o) => o.start < day.start + DAY_MS && o.end > day.start)}
                sources={sources}
                locale={locale}
              />
            )}
          </li>
        ))}
      </ul>
    </section>
  );
}
