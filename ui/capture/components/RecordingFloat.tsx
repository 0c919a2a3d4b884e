// The recording float's pill: the logo mark, three level bars and an optional label. The whole
// pill moves the window when dragged; a click, Enter or Space restores the main window.
import { useMemo, type KeyboardEvent } from "react";
import { useStore } from "zustand";
import { invoke } from "../../platform/bridge";
import { Logo } from "../../window/components/Logo";
import { useLocale } from "../../window/hooks";
import { startWindowDrag } from "../../platform/windowControls";
import { t } from "../../strings/i18n";
import { FLOAT_BAR_PX, floatBars, floatPulse, scaledBarStyle } from "../captureLevels";
import { floatLevelStore } from "../floatLevel";
import { createFloatPress } from "../floatPress";

function restoreMainWindow(): void {
  void invoke("restore_main_window_command").catch(() => {});
}

export function RecordingFloat({ label }: { label?: string }) {
  useLocale();
  const level = useStore(floatLevelStore, (state) => state.level);
  // The bars pulse with the level events (at most 15 a second): an endless animation would
  // have the float drawn every frame.
  const at = useStore(floatLevelStore, (state) => state.at);
  const press = useMemo(
    () => createFloatPress({ startDrag: () => void startWindowDrag().catch(() => {}), restore: restoreMainWindow }),
    [],
  );
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== "Enter" && event.key !== " ") return;
    event.preventDefault();
    restoreMainWindow();
  };
  return (
    <div
      className="capture-float"
      role="button"
      tabIndex={0}
      aria-label={label || t("desktop.restoreRecording")}
      data-testid="recording-float"
      data-level={level}
      onPointerDown={(event) => {
        if (event.button === 0) press.press(event.screenX, event.screenY);
      }}
      onPointerMove={(event) => press.move(event.screenX, event.screenY)}
      onPointerUp={() => press.release()}
      onPointerCancel={() => press.cancel()}
      onKeyDown={onKeyDown}
    >
      <Logo size={16} />
      <span className="capture-float-bars" aria-hidden="true">
        {floatBars(level).map((bar, index) => (
          <span
            key={index}
            className="capture-float-bar"
            data-testid="float-bar"
            style={{
              ...scaledBarStyle(FLOAT_BAR_PX[index], (bar.heightPx / FLOAT_BAR_PX[index]) * floatPulse(index, at)),
              opacity: bar.opacity,
            }}
          />
        ))}
      </span>
      {label && <span className="capture-float-label">{label}</span>}
    </div>
  );
}
