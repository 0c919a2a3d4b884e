// The settings' "Capture devices" section: the microphone and the output whose sound is
// captured, each a select with what is in use, and the room-audio suggestion switch.
import { useEffect } from "react";
import { useStore } from "zustand";
import {
  SYSTEM_DEFAULT_DEVICE,
  chooseCaptureDevice,
  readAudioPreferences,
  saveAudioPreferences,
} from "../audio/audioPreferences";
import { captureDeviceStore, startCaptureDeviceRefresh } from "../audio/captureDeviceCatalogue";
import type { PickerDirection } from "../audio/devicePickerRows";
import { t } from "../strings/i18n";
import { deviceSelectView, MISSING_DEVICE } from "./captureDeviceOptions";
import { SettingsRow } from "./SettingsRow";
import { SettingsSection } from "./SettingsSection";
import { MicrophoneIcon, SpeakerIcon } from "./settingsIcons";

const ROWS = {
  input: { label: "settings.captureMicDevice", hint: "settings.captureMicDeviceHint", icon: <MicrophoneIcon /> },
  output: {
    label: "settings.captureSystemAudioDevice",
    hint: "settings.captureSystemAudioDeviceHint",
    icon: <SpeakerIcon />,
  },
} as const;

function DeviceRow({ direction }: { direction: PickerDirection }) {
  const { devices, defaults, preferences } = useStore(captureDeviceStore);
  const view = deviceSelectView(direction, devices, defaults, preferences);
  const id = `settings-capture-${direction}`;
  const row = ROWS[direction];
  return (
    <SettingsRow
      label={t(row.label)}
      controlId={id}
      icon={row.icon}
      status={view.status}
      hint={t(row.hint)}
      testId={`capture-device-${direction}`}
    >
      <select
        id={id}
        className="settings-select settings-select-wide"
        value={view.value}
        data-testid={`capture-device-${direction}-select`}
        onChange={(event) => {
          const value = event.target.value;
          if (value !== MISSING_DEVICE) chooseCaptureDevice(direction, value === SYSTEM_DEFAULT_DEVICE ? null : value);
        }}
      >
        {view.options.map((option) => (
          <option key={option.value} value={option.value}>
            {option.label}
          </option>
        ))}
      </select>
    </SettingsRow>
  );
}

function RoomSuggestionRow() {
  const enabled = useStore(captureDeviceStore, (state) => state.preferences.autoSuggestRoomAudio);
  return (
    <SettingsRow
      label={t("settings.autoSuggestRoomAudio")}
      controlId="settings-room-suggestion"
      hint={t("settings.autoSuggestRoomAudioHint")}
      testId="room-suggestion-row"
      control={
        <input
          id="settings-room-suggestion"
          type="checkbox"
          role="switch"
          className="settings-switch"
          checked={enabled}
          data-testid="room-suggestion-switch"
          onChange={(event) =>
            saveAudioPreferences({ ...readAudioPreferences(), autoSuggestRoomAudio: event.target.checked })
          }
        />
      }
    />
  );
}

export function CaptureDevicesSection() {
  useEffect(() => startCaptureDeviceRefresh(), []);
  return (
    <SettingsSection id="settings-capture-devices" title={t("settings.sectionCaptureDevices")}>
      <p className="ui-micro">{t("settings.captureDevicesSectionHint")}</p>
      <DeviceRow direction="input" />
      <DeviceRow direction="output" />
      <RoomSuggestionRow />
    </SettingsSection>
  );
}
