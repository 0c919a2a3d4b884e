// The "Check for updates" row of the settings: check, ask, download with progress, wait for the
// end of a meeting, install. Its state outlives the dialog, so closing settings stops nothing.
import { createStore } from "zustand/vanilla";
import { t } from "../strings/i18n";
import { requestConfirm } from "../window/confirm";
import { isRecordingHeld } from "../capture/recordingHold";
import { showToast } from "../window/toast";
import type { ConfirmRequest } from "../window/uiStore";
import { isCaptureBusy, updateErrorMessage } from "./updateError";
import { updateSession, type UpdateSession } from "./updateSession";

export const STATUS_CLEAR_MS = 4000;
export const MEETING_RETRY_MS = 3000;

export type ManualUpdatePhase = "idle" | "checking" | "downloading" | "waiting" | "installing";

export interface ManualUpdateState {
  phase: ManualUpdatePhase;
  status: string | null;
}

export interface ManualUpdateParts {
  session: UpdateSession;
  confirm(request: ConfirmRequest): Promise<boolean>;
  toast(message: string): void;
  isRecordingHeld(): boolean;
}

export function updateQuestion(version: string, notes: string): ConfirmRequest {
  return {
    title: t("settings.updateAvailableTitle"),
    message: `${t("settings.updateAvailableMessage", { version })}\n\n${notes.trim() || t("settings.updateNoNotes")}`,
    confirmLabel: t("settings.updateInstall"),
    cancelLabel: t("common.cancel"),
  };
}

export function createManualUpdate(parts: ManualUpdateParts) {
  const store = createStore<ManualUpdateState>()(() => ({ phase: "idle", status: null }));
  let statusTimer: ReturnType<typeof setTimeout> | undefined;

  function show(phase: ManualUpdatePhase, status: string | null, { clears = false } = {}): void {
    clearTimeout(statusTimer);
    store.setState({ phase, status });
    if (clears) statusTimer = setTimeout(() => store.setState({ status: null }), STATUS_CLEAR_MS);
  }

  function fail(error: unknown): void {
    const message = updateErrorMessage(error, t("settings.updateCheckFailed"));
    show("idle", message, { clears: true });
    parts.toast(message);
  }

  async function installWhenFree(): Promise<void> {
    if (!parts.session.downloaded()) return show("idle", null);
    if (parts.isRecordingHeld()) {
      show("waiting", t("settings.updateWaitingForIdle"));
      setTimeout(() => void installWhenFree(), MEETING_RETRY_MS);
      return;
    }
    show("installing", t("settings.updateInstallingSoon"));
    try {
      await parts.session.install();
    } catch (error) {
      if (isCaptureBusy(error)) {
        show("waiting", t("settings.updateWaitingForIdle"));
        setTimeout(() => void installWhenFree(), MEETING_RETRY_MS);
        return;
      }
      show("idle", null);
      parts.toast(updateErrorMessage(error, t("settings.updateInstallFailed")));
    }
  }

  async function checkForUpdates(): Promise<void> {
    if (store.getState().phase !== "idle") return;
    show("checking", t("settings.updateChecking"));
    try {
      const found = await parts.session.peek();
      if (!found) {
        const upToDate = t("settings.updateUpToDate");
        show("idle", upToDate, { clears: true });
        parts.toast(upToDate);
        return;
      }
      if (!(await parts.confirm(updateQuestion(found.version, found.notes)))) return show("idle", null);
      show("downloading", t("settings.updateDownloading"));
      const downloaded = await parts.session.downloadLatest((percent) => {
        if (percent !== null) show("downloading", t("settings.updateProgress", { percent }));
      });
      if (downloaded && parts.isRecordingHeld()) {
        parts.toast(t("settings.updateDownloadedWaiting", { version: downloaded.version }));
      }
    } catch (error) {
      return fail(error);
    }
    await installWhenFree();
  }

  return { store, checkForUpdates };
}

export const manualUpdate = createManualUpdate({
  session: updateSession,
  confirm: requestConfirm,
  toast: (message) => showToast(message),
  isRecordingHeld,
});
