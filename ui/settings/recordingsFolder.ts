// The "Save audio" row: where meeting recordings are kept, and copying that folder for a
// terminal.
import { createStore } from "zustand/vanilla";
import { t } from "../strings/i18n";
import { resolveLocalFolder, type LocalFolder, type LocalFolderParts } from "./localFolder";

export interface RecordingsFolderState {
  folder: LocalFolder;
  copying: boolean;
  copyStatus: string | null;
}

export interface RecordingsFolderParts extends LocalFolderParts {
  writeClipboard(text: string): Promise<void>;
}

/** The folder in double quotes, inner double quotes escaped, ready to paste after `cd`. */
export function quotedPath(path: string): string {
  return `"${path.replaceAll('"', '\\"')}"`;
}

export function createRecordingsFolder(parts: RecordingsFolderParts) {
  const store = createStore<RecordingsFolderState>()(() => ({
    folder: { kind: "loading" },
    copying: false,
    copyStatus: null,
  }));

  function load(): Promise<void> {
    store.setState({ copyStatus: null });
    return resolveLocalFolder(parts, (folder) => store.setState({ folder }));
  }

  async function copyPath(): Promise<void> {
    const { folder, copying } = store.getState();
    if (folder.kind !== "ready" || copying) return;
    store.setState({ copying: true, copyStatus: null });
    let copyStatus: string;
    try {
      await parts.writeClipboard(quotedPath(folder.path));
      copyStatus = t("settings.saveAudioPathCopied");
    } catch {
      copyStatus = t("settings.saveAudioPathCopyFailed");
    }
    store.setState({ copying: false, copyStatus });
  }

  return { store, load, copyPath };
}

export type RecordingsFolder = ReturnType<typeof createRecordingsFolder>;
