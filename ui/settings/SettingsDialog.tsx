// The settings dialog over the main window: languages, capture devices, the system's audio
// defaults, where local files live, and the version with the update check. Escape and the
// backdrop close it, unless a confirmation (the update question) stands above it.
import { useEffect } from "react";
import { ModalDialog } from "../window/components/ModalDialog";
import { useLocale, useUi } from "../window/hooks";
import { uiStore } from "../window/uiStore";
import { t } from "../strings/i18n";
import { AboutSection } from "./AboutSection";
import { AudioSection } from "./AudioSection";
import { CalendarsSection } from "./CalendarsSection";
import { CallsSection } from "./CallsSection";
import { CaptureDevicesSection } from "./CaptureDevicesSection";
import { CaptureSection } from "./CaptureSection";
import { StorageSection } from "./StorageSection";
import { startSettingsDialog } from "./windowSettings";

const close = () => uiStore.getState().setSettingsOpen(false);

function SettingsPanel() {
  useLocale();
  const confirming = useUi((state) => state.confirmDialog !== null);
  useEffect(() => startSettingsDialog(), []);
  return (
    <ModalDialog
      titleId="settings-title"
      title={t("settings.title")}
      onDismiss={close}
      escapeCloses={!confirming}
      close={{ label: t("settings.closeSettings"), tooltip: t("common.close"), testId: "settings-close" }}
      className="settings-dialog"
      aria-describedby="settings-subtitle"
      data-testid="settings-dialog"
    >
      <div className="ui-modal-body settings-body">
        <p id="settings-subtitle" className="ui-body">
          {t("settings.subtitle")}
        </p>
        <CaptureSection />
        <CaptureDevicesSection />
        <AudioSection />
        <CalendarsSection />
        <CallsSection />
        <StorageSection />
        <AboutSection />
      </div>
    </ModalDialog>
  );
}

export function SettingsDialog() {
  const open = useUi((state) => state.settingsOpen);
  return open ? <SettingsPanel /> : null;
}
