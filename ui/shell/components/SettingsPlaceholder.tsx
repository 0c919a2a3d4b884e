// Where the settings dialog goes: its frame and its "About" section; the other sections are not in yet.
import { t } from "../../strings/i18n";
import { useLocale, useUi } from "../hooks";
import { uiStore } from "../uiStore";
import { AboutSection } from "./AboutSection";
import { ModalDialog } from "./ModalDialog";

export function SettingsPlaceholder() {
  useLocale();
  const open = useUi((state) => state.settingsOpen);
  if (!open) return null;
  const close = () => uiStore.getState().setSettingsOpen(false);
  return (
    <ModalDialog
      titleId="settings-title"
      title={t("settings.title")}
      onDismiss={close}
      escapeCloses={false}
      close={{ label: t("settings.closeSettings") }}
      data-testid="settings-dialog"
    >
      <div className="ui-modal-body">
        <p className="ui-body">{t("settings.subtitle")}</p>
        <AboutSection />
      </div>
    </ModalDialog>
  );
}
