// updates/ holds the program's own updates: this session, the manual check of the settings and the automatic update.
// This window's update: the release it downloaded (kept until installed or replaced) and the
// one install that may run at a time. The manual and the automatic flow share it.
import { relaunchProgram, shellUpdater, type ShellUpdater, type UpdateInfo } from "../platform/bridge";
import { isRecordingHeld } from "../capture/recordingHold";
import { CAPTURE_BUSY } from "./updateError";

export const NOT_INSTALLED_APP = "Desktop updates are only available in the installed app.";
export const NO_DOWNLOADED_UPDATE = "No downloaded update ready to install.";
export const INSTALL_RUNNING = "An update is already being installed.";

export interface UpdateSessionParts {
  updater(): ShellUpdater | undefined;
  relaunch(): Promise<void>;
  isRecordingHeld(): boolean;
}

/** Download progress in percent, or null while the total length is unknown. */
export type DownloadPercent = number | null;

export interface UpdateSession {
  /** The newer release, if any, without keeping it. */
  peek(): Promise<UpdateInfo | null>;
  /** Replaces the downloaded update with the newest release, downloaded and verified. */
  downloadLatest(onProgress?: (percent: DownloadPercent) => void): Promise<UpdateInfo | null>;
  downloaded(): UpdateInfo | null;
  isInstalling(): boolean;
  /** Installs the downloaded update and relaunches the program. */
  install(): Promise<void>;
}

function requireUpdater(parts: UpdateSessionParts): ShellUpdater {
  const updater = parts.updater();
  if (!updater) throw new Error(NOT_INSTALLED_APP);
  return updater;
}

export function createUpdateSession(
  parts: UpdateSessionParts = { updater: shellUpdater, relaunch: relaunchProgram, isRecordingHeld },
): UpdateSession {
  let downloaded: UpdateInfo | null = null;
  let installing = false;

  async function forgetDownloaded(updater: ShellUpdater): Promise<void> {
    const earlier = downloaded;
    downloaded = null;
    if (earlier) await updater.close(earlier.id).catch(() => {});
  }

  return {
    async peek() {
      const updater = requireUpdater(parts);
      const found = await updater.check();
      if (found) await updater.close(found.id).catch(() => {});
      return found;
    },

    async downloadLatest(onProgress) {
      const updater = requireUpdater(parts);
      await forgetDownloaded(updater);
      const found = await updater.check();
      if (!found) return null;
      let total: number | null = null;
      let received = 0;
      try {
        await updater.download(found.id, (event) => {
          if (event.event === "Started") total = event.data.contentLength;
          else if (event.event === "Progress") received += event.data.chunkLength;
          else return;
          onProgress?.(total ? Math.min(100, Math.round((received / total) * 100)) : null);
        });
      } catch (error) {
        await updater.close(found.id).catch(() => {});
        throw error;
      }
      downloaded = found;
      return found;
    },

    downloaded: () => downloaded,
    isInstalling: () => installing,

    async install() {
      const updater = requireUpdater(parts);
      if (!downloaded) throw new Error(NO_DOWNLOADED_UPDATE);
      if (parts.isRecordingHeld()) throw CAPTURE_BUSY;
      if (installing) throw new Error(INSTALL_RUNNING);
      installing = true;
      try {
        await updater.install(downloaded.id);
        downloaded = null;
        await parts.relaunch();
      } finally {
        installing = false;
      }
    },
  };
}

export const updateSession = createUpdateSession();
