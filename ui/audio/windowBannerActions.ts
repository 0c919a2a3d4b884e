// The audio banner's actions over the window's router, permission checks and settings pages.
import { notesStore } from "../notes/notesStore";
import { showToast } from "../window/toast";
import { t } from "../strings/i18n";
import { createBannerActions, type BannerActions, type BannerCapture } from "./audioBanner";
import { checkMicrophone } from "./permissionChecks";
import { openSettingsPage } from "./settingsPages";
import { windowAudioRouter } from "./windowAudioRouter";

export function windowBannerActions(options: {
  capture(): BannerCapture;
  restartCapture?: (noteId: string) => Promise<void>;
}): BannerActions {
  const router = windowAudioRouter();
  return createBannerActions({
    checkMicrophone: () => checkMicrophone(),
    openSettingsPage: (kind) => openSettingsPage(kind),
    routerSession: () => router.getSessionId(),
    retrySource: (source) => router.retryFailedSources(source),
    capture: options.capture,
    capturedNoteId: () => notesStore.getState().activeNoteId,
    restartCapture: options.restartCapture,
    announce: (key) => showToast(t(key)),
  });
}
