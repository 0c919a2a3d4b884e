// The ask bar at the foot of home; asking the notes is not available yet.
import { t } from "../../strings/i18n";
import { useLocale } from "../../window/hooks";

export function AskBar() {
  useLocale();
  return (
    <footer className="shell-askbar" title={t("meetingCompanion.askComingSoon")} data-testid="ask-bar">
      <input
        className="ui-input"
        type="text"
        placeholder={t("meetingCompanion.askAnything")}
        disabled
        aria-label={t("meetingCompanion.askComingSoon")}
      />
    </footer>
  );
}
