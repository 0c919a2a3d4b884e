// The settings' "Audio" section: the system's default microphone and (inside the desktop shell)
// speakers; either button opens the Sound settings where they are changed.
import type { ReactNode } from "react";
import { useStore } from "zustand";
import type { DeviceSummary } from "../audio/audioDevices";
import { isInsideDesktopShell } from "../platform/bridge";
import { t } from "../strings/i18n";
import { SettingsRow } from "./SettingsRow";
import { SettingsSection } from "./SettingsSection";
import { MicrophoneIcon, SpeakerIcon } from "./settingsIcons";
import { systemDefaults } from "./windowSettings";

interface DefaultDeviceRowProps {
  label: string;
  hint: string;
  icon: ReactNode;
  device: DeviceSummary | null;
  testId: string;
}

function DefaultDeviceRow({ label, hint, icon, device, testId }: DefaultDeviceRowProps) {
  return (
    <SettingsRow
      label={label}
      hint={hint}
      icon={icon}
      testId={testId}
      control={
        <button
          type="button"
          className="settings-device-button"
          title={device?.detail ?? undefined}
          aria-label={`${label}: ${device?.label ?? t("settings.audioDeviceUnavailable")}`}
          data-testid={`${testId}-button`}
          onClick={() => void systemDefaults.openSoundSettings()}
        >
          {device?.label ?? t("settings.audioDeviceUnavailable")}
        </button>
      }
    />
  );
}

export function AudioSection() {
  const { defaults, soundStatus } = useStore(systemDefaults.store);
  return (
    <SettingsSection
      id="settings-audio"
      title={t("settings.sectionPermissions")}
      info={t("settings.permissionsSectionHint")}
    >
      <DefaultDeviceRow
        label={t("settings.systemDefaultMic")}
        hint={t("settings.systemDefaultMicHint")}
        icon={<MicrophoneIcon />}
        device={defaults.input}
        testId="system-default-mic"
      />
      {isInsideDesktopShell() && (
        <DefaultDeviceRow
          label={t("settings.systemDefaultSpeakers")}
          hint={t("settings.systemDefaultSpeakersHint")}
          icon={<SpeakerIcon />}
          device={defaults.output}
          testId="system-default-speakers"
        />
      )}
      {soundStatus && (
        <p className="ui-micro" role="status" data-testid="sound-settings-status">
          {soundStatus}
        </p>
      )}
    </SettingsSection>
  );
}
