// Minimise, maximise and close; shown only inside the desktop shell.
import { t } from "../../strings/i18n";
import { isInsideDesktopShell } from "../../platform/bridge";
import { isRecordingHeld } from "../../capture/recordingHold";
import { useLocale } from "../../window/hooks";
import { UNTRANSLATED } from "../../window/untranslatedTexts";
import { closeWindow, minimizeMainWindow, toggleMaximizeWindow } from "../../platform/windowControls";
import { CloseIcon, MaximizeIcon, MinimizeIcon } from "../../window/components/icons";

const ignoreFailure = (operation: () => Promise<void>) => () => void operation().catch(() => {});

export function WindowButtons() {
  useLocale();
  if (!isInsideDesktopShell()) return null;
  return (
    <>
      <span className="shell-titlebar-divider" />
      <button
        type="button"
        className="shell-window-btn"
        aria-label={t("desktop.minimize")}
        title={t("desktop.minimize")}
        data-testid="window-minimize"
        onClick={ignoreFailure(() => minimizeMainWindow(isRecordingHeld()))}
      >
        <MinimizeIcon />
      </button>
      <button
        type="button"
        className="shell-window-btn"
        aria-label={UNTRANSLATED.maximize}
        title={UNTRANSLATED.maximize}
        data-testid="window-maximize"
        onClick={ignoreFailure(toggleMaximizeWindow)}
      >
        <MaximizeIcon />
      </button>
      <button
        type="button"
        className="shell-window-btn shell-window-close"
        aria-label={t("common.close")}
        title={t("common.close")}
        data-testid="window-close"
        onClick={ignoreFailure(closeWindow)}
      >
        <CloseIcon />
      </button>
    </>
  );
}
