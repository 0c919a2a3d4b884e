// The settings' "Storage & diagnostics" section: the recordings folder with its copy button and
// the diagnostic log with its export. Both rows show a place on disk and, inside the desktop
// shell, one action on it with the action's outcome under the row.
import type { ReactNode } from "react";
import { useStore } from "zustand";
import { isInsideDesktopShell } from "../platform/bridge";
import { clientPlatform } from "../common/clientPlatform";
import { t } from "../strings/i18n";
import { supplementaryText } from "../strings/supplementaryTexts";
import { folderStatus, type LocalFolder } from "./localFolder";
import { SettingsRow } from "./SettingsRow";
import { SettingsSection } from "./SettingsSection";
import { FolderIcon, LogIcon } from "./settingsIcons";
import { diagnosticLog, recordingsFolder } from "./windowSettings";

interface LocalFileRowProps {
  testId: string;
  label: string;
  icon: ReactNode;
  hint: string;
  place: LocalFolder;
  /** The status texts: while resolving, without a place, outside the desktop shell. */
  texts: { loading: string; unavailable: string; desktopOnly: string };
  action: { label: string; busy: boolean; run(): void };
  outcome: { text: string; failed: boolean } | null;
}

function LocalFileRow({ testId, label, icon, hint, place, texts, action, outcome }: LocalFileRowProps) {
  return (
    <SettingsRow
      label={label}
      icon={icon}
      status={folderStatus(place, texts)}
      hint={hint}
      testId={testId}
      control={
        isInsideDesktopShell() && (
          <button
            type="button"
            className="shell-secondary-btn"
            disabled={place.kind !== "ready" || action.busy}
            data-testid={`${testId}-action`}
            onClick={action.run}
          >
            {action.label}
          </button>
        )
      }
    >
      {outcome && (
        <p
          className={outcome.failed ? "ui-micro settings-row-note settings-row-error" : "ui-micro settings-row-note"}
          role={outcome.failed ? "alert" : "status"}
          data-testid={`${testId}-outcome`}
        >
          {outcome.text}
        </p>
      )}
    </SettingsRow>
  );
}

function SaveAudioRow() {
  const { folder, copying, copyStatus } = useStore(recordingsFolder.store);
  return (
    <LocalFileRow
      testId="save-audio-row"
      label={t("settings.saveAudio")}
      icon={<FolderIcon />}
      hint={clientPlatform() === "linux" ? supplementaryText("saveAudioHintLinux") : t("settings.saveAudioHint")}
      place={folder}
      texts={{
        loading: t("settings.saveAudioPathLoading"),
        unavailable: t("settings.saveAudioPathUnavailable"),
        desktopOnly: t("settings.saveAudioDesktopOnly"),
      }}
      action={{ label: t("settings.saveAudioCopyPath"), busy: copying, run: () => void recordingsFolder.copyPath() }}
      outcome={copyStatus ? { text: copyStatus, failed: false } : null}
    />
  );
}

function DiagnosticLogRow() {
  const { log, exporting, failure } = useStore(diagnosticLog.store);
  return (
    <LocalFileRow
      testId="trace-log-row"
      label={t("settings.captureTraceLog")}
      icon={<LogIcon />}
      hint={t("settings.captureTraceLogHint")}
      place={log}
      texts={{
        loading: t("settings.captureTraceLogPathLoading"),
        unavailable: t("settings.captureTraceLogPathUnavailable"),
        desktopOnly: t("settings.captureTraceLogDesktopOnly"),
      }}
      action={{
        label: exporting ? t("settings.captureTraceLogPathLoading") : t("settings.captureTraceLogDownload"),
        busy: exporting,
        run: () => void diagnosticLog.exportLog(),
      }}
      outcome={failure ? { text: failure, failed: true } : null}
    />
  );
}

export function StorageSection() {
  return (
    <SettingsSection id="settings-storage" title={t("settings.sectionStorageDiagnostics")}>
      <SaveAudioRow />
      <DiagnosticLogRow />
    </SettingsSection>
  );
}
