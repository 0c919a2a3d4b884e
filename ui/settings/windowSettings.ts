// The settings dialog's parts for this window, wired to the core, the shell and the page, and
// what opening the dialog starts.
import { getDefaultAudioDevices } from "../audio/audioDevices";
import { openSettingsPage } from "../audio/settingsPages";
import { onAudioDeviceChange } from "../audio/windowCaptureRoutes";
import { invoke, isInsideDesktopShell, revealItemInDir } from "../platform/bridge";
import { showToast } from "../window/toast";
import { writeClipboardText } from "./clipboard";
import { createDiagnosticLog, EXPORTED_TOAST_MS } from "./diagnosticLog";
import { createRecordingsFolder } from "./recordingsFolder";
import { createSystemDefaults } from "./systemDefaults";

export const systemDefaults = createSystemDefaults({
  read: getDefaultAudioDevices,
  onDeviceChange: onAudioDeviceChange,
  openSoundSettings: () => openSettingsPage("sound"),
  events: window,
});

export const recordingsFolder = createRecordingsFolder({
  insideShell: isInsideDesktopShell,
  resolve: () => invoke<string>("get_meeting_recordings_dir"),
  writeClipboard: writeClipboardText,
});

export const diagnosticLog = createDiagnosticLog({
  insideShell: isInsideDesktopShell,
  resolve: () => invoke<string>("get_capture_trace_log_path"),
  exportLog: () => invoke<string>("export_capture_trace_log"),
  reveal: revealItemInDir,
  toast: (message) => showToast(message, { placement: "center", durationMs: EXPORTED_TOAST_MS }),
});

/** Reads what the dialog shows and keeps the system defaults current; the result stops that. */
export function startSettingsDialog(): () => void {
  void recordingsFolder.load();
  void diagnosticLog.load();
  return systemDefaults.start();
}
