// One capture-bar device picker: a button that opens the list of devices of its direction, with
// what is in use, the live level and a row per device. A click outside closes the list.
import { useRef, useState, type ReactNode } from "react";
import { useStore } from "zustand";
import { useLocale } from "../../window/hooks";
import { useOutsidePointer } from "../../window/useOutsidePointer";
import { t } from "../../strings/i18n";
import { supplementaryText } from "../../strings/supplementaryTexts";
import { chooseCaptureDevice } from "../audioPreferences";
import { captureDeviceStore } from "../captureDeviceCatalogue";
import { pickerView, type PickerDirection } from "../devicePickerRows";
import { routerViewStore } from "../routerView";

const TITLES: Record<PickerDirection, string> = {
  input: "capture.audioInputDevice",
  output: "capture.audioOutputDevice",
};

function PickerIcon({ children }: { children: ReactNode }) {
  return (
    <svg
      width="16"
      height="16"
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth="1.75"
      aria-hidden="true"
    >
      {children}
    </svg>
  );
}

const MicrophoneIcon = () => (
  <PickerIcon>
    <rect x="9" y="3" width="6" height="11" rx="3" />
    <path d="M5 11a7 7 0 0 0 14 0M12 18v3" strokeLinecap="round" />
  </PickerIcon>
);

const SpeakerIcon = () => (
  <PickerIcon>
    <path d="M4 10v4h4l5 4V6L8 10z" strokeLinejoin="round" />
    <path d="M16.5 8.5a5 5 0 0 1 0 7M19 6a8.5 8.5 0 0 1 0 12" strokeLinecap="round" />
  </PickerIcon>
);

/**
 * The open list's level bar: the only part that reads the level, so a closed picker does not
 * redraw for it; the fill grows by transform, without layout.
 */
function DeviceLevel({ direction, title }: { direction: PickerDirection; title: string }) {
  const level = useStore(routerViewStore, (state) => state.levels[direction === "input" ? "microphone" : "system"]);
  const fraction = Math.min(1, Math.max(0, level));
  return (
    <div
      className="audio-picker-level"
      role="meter"
      aria-label={supplementaryText("captureLevel", { device: title })}
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={Math.round(fraction * 100)}
      data-testid="device-list-level"
    >
      <div className="audio-picker-level-fill" style={{ transform: `scaleX(${fraction})` }} />
    </div>
  );
}

export function DevicePicker({ direction }: { direction: PickerDirection }) {
  useLocale();
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const { devices, defaults, preferences } = useStore(captureDeviceStore);
  useOutsidePointer(root, open, () => setOpen(false));
  const title = t(TITLES[direction]);
  const view = pickerView(direction, devices, defaults, preferences);
  const listId = `device-list-${direction}`;
  return (
    <div className="audio-picker" ref={root} data-testid={`device-picker-${direction}`}>
      <button
        type="button"
        className="audio-picker-button"
        aria-label={title}
        title={view.status}
        aria-expanded={open}
        aria-controls={open ? listId : undefined}
        data-testid={`device-picker-${direction}-button`}
        onClick={() => setOpen(!open)}
      >
        {direction === "input" ? <MicrophoneIcon /> : <SpeakerIcon />}
      </button>
      {open && (
        <div
          className="audio-picker-list"
          id={listId}
          role="group"
          aria-labelledby={`${listId}-title`}
          data-testid="device-list"
        >
          <h3 id={`${listId}-title`} className="audio-picker-title">
            {title}
          </h3>
          <p className="audio-picker-status" data-testid="device-list-status">
            {view.status}
          </p>
          <DeviceLevel direction={direction} title={title} />
          <ul className="audio-picker-rows">
            {view.rows.map((row) => (
              <li key={`${row.id ?? "auto"}${row.missing ? "-missing" : ""}`}>
                <button
                  type="button"
                  className="audio-picker-row"
                  aria-pressed={row.selected}
                  data-testid="device-row"
                  data-device-id={row.id ?? ""}
                  onClick={() => {
                    if (!row.missing) chooseCaptureDevice(direction, row.id);
                    setOpen(false);
                  }}
                >
                  {row.label}
                </button>
              </li>
            ))}
          </ul>
        </div>
      )}
    </div>
  );
}
