// The "Diagnostic log" row: where the log lives, and exporting it to the Downloads folder, shown
// in the file manager.
import { createStore } from "zustand/vanilla";
import { errorText } from "../audio/audioErrors";
import { t } from "../strings/i18n";
import { supplementaryText } from "../strings/supplementaryTexts";
import { resolveLocalFolder, type LocalFolder, type LocalFolderParts } from "./localFolder";

export const EXPORTED_TOAST_MS = 4000;
const EXPORT_FAILED = "Could not export capture trace log.";

export interface DiagnosticLogState {
  log: LocalFolder;
  exporting: boolean;
  failure: string | null;
}

export interface DiagnosticLogParts extends LocalFolderParts {
  /** Writes the redacted copy and answers its path. */
  exportLog(): Promise<string>;
  reveal(path: string): Promise<void>;
  toast(message: string): void;
}

/** The row's text for a failed export: an empty log gets its own. */
export function exportFailureText(error: unknown): string {
  const text = errorText(error).trim() || EXPORT_FAILED;
  return /empty/i.test(text) ? t("settings.captureTraceLogEmpty") : t("settings.captureTraceLogDownloadFailed");
}

export function createDiagnosticLog(parts: DiagnosticLogParts) {
  const store = createStore<DiagnosticLogState>()(() => ({
    log: { kind: "loading" },
    exporting: false,
    failure: null,
  }));

  function load(): Promise<void> {
    store.setState({ failure: null });
    return resolveLocalFolder(parts, (log) => store.setState({ log }));
  }

  async function exportLog(): Promise<void> {
    const { log, exporting } = store.getState();
    if (log.kind !== "ready" || exporting) return;
    store.setState({ exporting: true, failure: null });
    try {
      const exported = await parts.exportLog();
      // The copy is saved whether or not a file manager can show it; without one the toast names it.
      const shown = await parts.reveal(exported).then(
        () => true,
        () => false,
      );
      store.setState({ exporting: false });
      parts.toast(
        shown ? t("settings.captureTraceLogDownloaded") : supplementaryText("logSavedAt", { path: exported }),
      );
    } catch (error) {
      store.setState({ exporting: false, failure: exportFailureText(error) });
    }
  }

  return { store, load, exportLog };
}

export type DiagnosticLog = ReturnType<typeof createDiagnosticLog>;
