// The settings' "About" section: the product and its version, and inside the desktop shell the
// "Check for updates" row.
import { useStore } from "zustand";
import { t } from "../../strings/i18n";
import { APP_VERSION } from "../appVersion";
import { isInsideDesktopShell } from "../bridge";
import { PRODUCT_NAME } from "../untranslatedTexts";
import { manualUpdate, type ManualUpdatePhase } from "../updates/manualUpdate";
import { Logo } from "./Logo";

const BUTTON_TEXT: Record<ManualUpdatePhase, string> = {
  idle: "settings.checkForUpdates",
  checking: "settings.updateChecking",
  downloading: "settings.updateDownloading",
  waiting: "settings.updateWaitingForIdle",
  installing: "settings.updateInstallingSoon",
};

function CheckForUpdatesRow() {
  const { phase, status } = useStore(manualUpdate.store);
  const hint = t("settings.updateHint");
  return (
    <div className="shell-settings-row" data-testid="update-row">
      <div className="shell-settings-row-text">
        <span className="ui-subheading" title={status ? `${status}\n\n${hint}` : hint} data-testid="update-row-label">
          {t("settings.checkForUpdates")}
        </span>
        {status && (
          <span className="ui-micro" role="status" data-testid="update-status">
            {status}
          </span>
        )}
      </div>
      <button
        type="button"
        className="shell-secondary-btn"
        disabled={phase !== "idle"}
        data-testid="update-button"
        onClick={() => void manualUpdate.checkForUpdates()}
      >
        {t(BUTTON_TEXT[phase])}
      </button>
    </div>
  );
}

export function AboutSection() {
  return (
    <section className="shell-settings-section" aria-labelledby="settings-about" data-testid="settings-about">
      <h3 id="settings-about" className="ui-subheading">
        {t("settings.sectionAbout")}
      </h3>
      <div className="shell-settings-row">
        <span className="shell-settings-product">
          <Logo size={20} />
          <span className="ui-body" data-testid="about-version">{`${PRODUCT_NAME} v${APP_VERSION}`}</span>
        </span>
      </div>
      {isInsideDesktopShell() && <CheckForUpdatesRow />}
    </section>
  );
}
