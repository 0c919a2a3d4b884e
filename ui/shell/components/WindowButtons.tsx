// Minimise, maximise (which reads "Restore" while the window is maximised) and close; shown only
// inside the desktop shell.
import { useEffect, useState } from "react";
import { t } from "../../strings/i18n";
import { supplementaryText } from "../../strings/supplementaryTexts";
import { isInsideDesktopShell } from "../../platform/bridge";
import { isRecordingHeld } from "../../capture/recordingHold";
import { useLocale } from "../../window/hooks";
import {
  closeWindow,
  minimizeMainWindow,
  startMaximizedWatch,
  toggleMaximizeWindow,
} from "../../platform/windowControls";
import { CloseIcon, MaximizeIcon, MinimizeIcon, RestoreIcon } from "../../window/components/icons";

const ignoreFailure = (operation: () => Promise<void>) => () => void operation().catch(() => {});

export function WindowButtons() {
  useLocale();
  const [maximized, setMaximized] = useState(false);
  useEffect(() => startMaximizedWatch(setMaximized), []);
  if (!isInsideDesktopShell()) return null;
  const maximizeLabel = supplementaryText(maximized ? "restore" : "maximize");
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
        aria-label={maximizeLabel}
        title={maximizeLabel}
        data-testid="window-maximize"
        data-maximized={maximized}
        onClick={ignoreFailure(toggleMaximizeWindow)}
      >
        {maximized ? <RestoreIcon /> : <MaximizeIcon />}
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
