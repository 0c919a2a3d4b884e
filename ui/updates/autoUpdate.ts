// The automatic update of a signed-in window: 4 s after each sign-in it downloads a newer
// release silently, then installs it as soon as no meeting is held, within the loop guard. An
// update server out of reach (offline, or a network without it) is only written to the console:
// nobody asked for this check, and "Check for updates" in the settings shows the failure.
import { errorText } from "../service/errorText";
import { authStore } from "../service/authStore";
import { notesStore, type NotesStore } from "../notes/notesStore";
import { t } from "../strings/i18n";
import { APP_VERSION } from "../platform/appVersion";
import { isRecordingHeld } from "../capture/recordingHold";
import { showToast, type ToastOptions } from "../window/toast";
import { mayAttemptInstall, recordAttempt } from "./autoUpdateGuard";
import { isCaptureBusy, isUnreachable, updateErrorMessage } from "./updateError";
import { updateSession, type UpdateSession } from "./updateSession";

export const FIRST_DOWNLOAD_DELAY_MS = 4000;
export const MEETING_RETRY_MS = 4000;

type AuthStore = typeof authStore;

export interface AutoUpdateParts {
  session: UpdateSession;
  auth: AuthStore;
  notes: NotesStore;
  storage: Storage;
  toast(message: string, options?: ToastOptions): void;
  isRecordingHeld(): boolean;
  now(): number;
  currentVersion: string;
}

export function startAutoUpdate(parts: AutoUpdateParts = defaultParts()): () => void {
  // Each sign-in starts a run; a sign-out or a newer sign-in ends the older one.
  let run = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const signedIn = () => parts.auth.getState().session !== null;

  function later(action: () => void, delayMs: number): void {
    clearTimeout(timer);
    timer = setTimeout(action, delayMs);
  }

  function report(error: unknown): void {
    const message = updateErrorMessage(error, t("settings.updateAutoCheckFailed"));
    console.error("[updater]", message || errorText(error));
    if (isUnreachable(error)) return;
    parts.toast(message, { placement: "center", durationMs: 5000 });
  }

  async function tryInstall(mine: number): Promise<void> {
    const update = parts.session.downloaded();
    if (mine !== run || !signedIn() || parts.session.isInstalling() || !update) return;
    if (parts.isRecordingHeld()) return later(() => void tryInstall(mine), MEETING_RETRY_MS);
    const now = parts.now();
    if (!mayAttemptInstall(parts.storage, update.version, parts.currentVersion, now)) {
      parts.toast(t("settings.updateLoopBlocked"), { placement: "center", durationMs: 6000 });
      return;
    }
    recordAttempt(parts.storage, update.version, now);
    parts.toast(t("settings.updateInstallingSoon"));
    try {
      await parts.session.install();
    } catch (error) {
      if (isCaptureBusy(error)) return later(() => void tryInstall(mine), MEETING_RETRY_MS);
      report(error);
    }
  }

  async function downloadAndInstall(mine: number): Promise<void> {
    try {
      const found = await parts.session.downloadLatest();
      if (!found || mine !== run) return;
      parts.toast(t("settings.updateDownloadedWaiting", { version: found.version }));
    } catch (error) {
      if (mine === run) report(error);
      return;
    }
    await tryInstall(mine);
  }

  function onSignIn(): void {
    run += 1;
    const mine = run;
    later(() => void downloadAndInstall(mine), FIRST_DOWNLOAD_DELAY_MS);
  }

  function onSignOut(): void {
    run += 1;
    clearTimeout(timer);
  }

  if (signedIn()) onSignIn();
  const stopAuth = parts.auth.subscribe((state, previous) => {
    const userNow = state.session?.user.id ?? null;
    const userBefore = previous.session?.user.id ?? null;
    if (userNow === userBefore) return;
    if (userNow === null) onSignOut();
    else onSignIn();
  });
  // The end of a meeting shows as a change of the active note (and of the capture status): the
  // install then starts at once instead of at the next retry.
  const stopNotes = parts.notes.subscribe((state, previous) => {
    if (state.activeNoteId !== previous.activeNoteId) void tryInstall(run);
  });

  return () => {
    run += 1;
    clearTimeout(timer);
    stopAuth();
    stopNotes();
  };
}

function defaultParts(): AutoUpdateParts {
  return {
    session: updateSession,
    auth: authStore,
    notes: notesStore,
    storage: window.localStorage,
    toast: showToast,
    isRecordingHeld,
    now: Date.now,
    currentVersion: APP_VERSION,
  };
}
