// The window's capture session controller over its audio router, transcription controller and
// notes, asking the user through the page's dialogs and toasts. The end-to-end suites reach it
// as `window.kestovaCapture` (its actions, its state and the notes) when they ask for test handles.
import { ONBOARDING_KEY } from "../audio/onboarding";
import { ensureCapturePermissions } from "../audio/permissionChecks";
import { windowAudioRouter } from "../audio/windowAudioRouter";
import { windowCaptureRoutes } from "../audio/windowCaptureRoutes";
import { notesStore, type NotesStore } from "../notes/notesStore";
import { authStore } from "../service/authStore";
import { emitEvent, invoke, isInsideDesktopShell, listen } from "../platform/bridge";
import { exposeTestHandle } from "../platform/testHandles";
import { requestConfirm } from "../window/confirm";
import { showToast } from "../window/toast";
import { uiStore } from "../window/uiStore";
import { windowTranscription } from "./windowTranscription";
import type { CaptureActions } from "./CaptureActionsContext";
import { createCaptureController } from "./captureController";
import type { ConsentMemory } from "./captureDeps";
import { captureStore, type CaptureStore } from "./captureState";
import { startFloatSyncWhileSignedIn } from "./floatSync";
import { startQuitSettling } from "./quitSettling";
import { playStartSound } from "./startSound";

export const FULL_AUDIO_CONSENT_KEY = "kestova-mirelux-full-audio-consent-v1";

export interface CaptureTestHandle extends CaptureActions {
  store: CaptureStore;
  /** The notes the recordings write to. */
  notes: NotesStore;
}

declare global {
  interface Window {
    kestovaCapture?: CaptureTestHandle;
  }
}

function storedValue(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

const consentMemory: ConsentMemory = {
  remembered: () => storedValue(FULL_AUDIO_CONSENT_KEY) === "all",
  onboardingDone: () => storedValue(ONBOARDING_KEY) === "done",
};

let actions: CaptureActions | null = null;

export function windowCaptureController(): CaptureActions {
  if (actions) return actions;
  const router = windowAudioRouter();
  actions = createCaptureController({
    store: captureStore,
    router,
    transcription: windowTranscription(),
    notes: notesStore,
    resolveRoute: () => windowCaptureRoutes().resolve(),
    ensurePermissions: (needs) => ensureCapturePermissions(needs),
    consent: consentMemory,
    confirm: requestConfirm,
    playStartSound: () => playStartSound(),
    toast: showToast,
    expandTranscript: () => uiStore.getState().setTranscriptExpanded(true),
    insideShell: isInsideDesktopShell,
    network: { online: () => navigator.onLine, events: window },
    now: Date.now,
  });
  exposeTestHandle("kestovaCapture", { ...actions, store: captureStore, notes: notesStore });
  return actions;
}

/** Keeps the core told whether this window holds a recording, in every signed-in window. */
export function startRecordingFloatSync(): () => void {
  if (!isInsideDesktopShell()) return () => {};
  return startFloatSyncWhileSignedIn(
    {
      store: captureStore,
      invoke,
      emit: emitEvent,
      reportFailure: (error) => console.error("[capture] recording float sync failed:", error),
    },
    () => {
      const { hydrated, session } = authStore.getState();
      return hydrated && session !== null;
    },
    (listener) => authStore.subscribe(listener),
  );
}

/** Pauses this window's recording before the program quits (main window, inside the desktop shell). */
export function startRecordingQuitSettling(): () => void {
  if (!isInsideDesktopShell()) return () => {};
  const controller = windowCaptureController();
  return startQuitSettling({
    store: captureStore,
    pauseCapture: () => controller.pauseCapture(),
    savesSettled: () => windowTranscription().savesSettled(),
    listen: (event, handler) => listen(event, handler),
    invoke: (command) => invoke(command),
    reportFailure: (error) => console.error("[capture] settling the recording before quitting failed:", error),
  });
}
