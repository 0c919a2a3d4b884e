// Where the settings dialog goes: its frame and its "About" section; the other sections are not in yet.
import { t } from "../../strings/i18n";
import { useLocale, useUi } from "../hooks";
import { uiStore } from "../uiStore";
import { AboutSection } from "./AboutSection";
import { CloseIcon } from "./icons";

export function SettingsPlaceholder() {
  useLocale();
  const open = useUi((state) => state.settingsOpen);
  if (!open) return null;
  const close = () => uiStore.getState().setSettingsOpen(false);
  return (
    <div className="ui-modal-overlay" onClick={(event) => event.target === event.currentTarget && close()}>
      <div
        className="ui-modal"
        role="dialog"
        aria-modal="true"
        aria-labelledby="settings-title"
        data-testid="settings-dialog"
      >
        <div className="ui-modal-header">
          <h2 id="settings-title" className="shell-dialog-title">
            {t("settings.title")}
          </h2>
          <button
            type="button"
            className="ui-icon-btn"
            aria-label={t("settings.closeSettings")}
            title={t("settings.closeSettings")}
            onClick={close}
          >
            <CloseIcon />
          </button>
        </div>
        <div className="ui-modal-body">
          <p className="ui-body">{t("settings.subtitle")}</p>
          <AboutSection />
        </div>
      </div>
    </div>
  );
}
