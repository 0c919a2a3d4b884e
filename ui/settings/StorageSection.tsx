// The settings' "Storage & diagnostics" section: the recordings folder with its copy button and
// the diagnostic log with its export.
import { useStore } from "zustand";
import { isInsideDesktopShell } from "../shell/bridge";
import { t } from "../strings/i18n";
import { folderStatus } from "./localFolder";
import { SettingsRow } from "./SettingsRow";
import { SettingsSection } from "./SettingsSection";
import { FolderIcon, LogIcon } from "./settingsIcons";
import { diagnosticLog, recordingsFolder } from "./windowSettings";

function SaveAudioRow() {
  const { folder, copying, copyStatus } = useStore(recordingsFolder.store);
  const status = folderStatus(folder, {
    loading: t("settings.saveAudioPathLoading"),
    unavailable: t("settings.saveAudioPathUnavailable"),
    desktopOnly: t("settings.saveAudioDesktopOnly"),
  });
  return (
    <SettingsRow
      label={t("settings.saveAudio")}
      icon={<FolderIcon />}
      status={status}
      hint={t("settings.saveAudioHint")}
      testId="save-audio-row"
      control={
        isInsideDesktopShell() && (
          <button
            type="button"
            className="shell-secondary-btn"
            disabled={folder.kind !== "ready" || copying}
            data-testid="save-audio-copy"
            onClick={() => void recordingsFolder.copyPath()}
          >
            {t("settings.saveAudioCopyPath")}
          </button>
        )
      }
    >
      {copyStatus && (
        <p className="ui-micro settings-row-note" role="status" data-testid="save-audio-copy-status">
          {copyStatus}
        </p>
      )}
    </SettingsRow>
  );
}

function DiagnosticLogRow() {
  const { log, exporting, failure } = useStore(diagnosticLog.store);
  const status = folderStatus(log, {
    loading: t("settings.captureTraceLogPathLoading"),
    unavailable: t("settings.captureTraceLogPathUnavailable"),
    desktopOnly: t("settings.captureTraceLogDesktopOnly"),
  });
  return (
    <SettingsRow
      label={t("settings.captureTraceLog")}
      icon={<LogIcon />}
      status={status}
      hint={t("settings.captureTraceLogHint")}
      testId="trace-log-row"
      control={
        isInsideDesktopShell() && (
          <button
            type="button"
            className="shell-secondary-btn"
            disabled={log.kind !== "ready" || exporting}
            data-testid="trace-log-download"
            onClick={() => void diagnosticLog.exportLog()}
          >
            {exporting ? t("settings.captureTraceLogPathLoading") : t("settings.captureTraceLogDownload")}
          </button>
        )
      }
    >
      {failure && (
        <p className="ui-micro settings-row-note settings-row-error" role="alert" data-testid="trace-log-failure">
          {failure}
        </p>
      )}
    </SettingsRow>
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
