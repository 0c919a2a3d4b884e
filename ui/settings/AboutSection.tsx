// The settings' "About" section: the product and its version, and inside the desktop shell the
// "Check for updates" row with the update's progress as its status.
import { useStore } from "zustand";
import { APP_VERSION } from "../platform/appVersion";
import { isInsideDesktopShell } from "../platform/bridge";
import { Logo } from "../window/components/Logo";
import { PRODUCT_NAME } from "../window/untranslatedTexts";
import { manualUpdate, type ManualUpdatePhase } from "../updates/manualUpdate";
import { t } from "../strings/i18n";
import { SettingsRow } from "./SettingsRow";
import { SettingsSection } from "./SettingsSection";

const BUTTON_TEXT: Record<ManualUpdatePhase, string> = {
  idle: "settings.checkForUpdates",
  checking: "settings.updateChecking",
  downloading: "settings.updateDownloading",
  waiting: "settings.updateWaitingForIdle",
  installing: "settings.updateInstallingSoon",
};

function CheckForUpdatesRow() {
  const { phase, status } = useStore(manualUpdate.store);
  return (
    <SettingsRow
      label={t("settings.checkForUpdates")}
      status={status}
      revealStatus
      hint={t("settings.updateHint")}
      testId="update-row"
      control={
        <button
          type="button"
          className="shell-secondary-btn"
          disabled={phase !== "idle"}
          data-testid="update-button"
          onClick={() => void manualUpdate.checkForUpdates()}
        >
          {t(BUTTON_TEXT[phase])}
        </button>
      }
    />
  );
}

export function AboutSection() {
  return (
    <SettingsSection id="settings-about" title={t("settings.sectionAbout")}>
      <div className="settings-row settings-product">
        <Logo size={20} />
        <span className="ui-body" data-testid="about-version">{`${PRODUCT_NAME} v${APP_VERSION}`}</span>
      </div>
      {isInsideDesktopShell() && <CheckForUpdatesRow />}
    </SettingsSection>
  );
}
