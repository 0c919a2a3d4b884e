// "Coming up": five days from today, paged five at a time. No calendar is connected yet.
import { useState } from "react";
import { t } from "../../strings/i18n";
import { COMING_UP_DAYS, comingUpDays } from "../dates";
import { useLocale } from "../../window/hooks";
import { ChevronLeftIcon, ChevronRightIcon } from "../../window/components/icons";

export function ComingUp() {
  const locale = useLocale();
  const [offset, setOffset] = useState(0);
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
        {comingUpDays(offset, locale).map((day) => (
          <li key={day.key} className="shell-day" data-testid="coming-up-day">
            <div className="shell-day-date">
              <span className="shell-day-number">{day.dayOfMonth}</span>
              <span className="ui-micro">{day.month}</span>
              <span className="ui-micro">{day.weekday}</span>
            </div>
            <span className="ui-body">{t("home.calendarSyncComingSoon")}</span>
          </li>
        ))}
      </ul>
    </section>
  );
}
