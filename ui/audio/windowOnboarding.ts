// The main window's audio onboarding: offered whenever a user is signed in and it was never
// done, with its outcome shown as a toast.
import { notesStore } from "../notes/notesStore";
import { authStore } from "../service/authStore";
import { isInsideDesktopShell } from "../platform/bridge";
import { showToast } from "../window/toast";
import { t } from "../strings/i18n";
import { createOnboarding, type Onboarding } from "./onboarding";
import { checkMicrophone, checkSystemAudio } from "./permissionChecks";

let onboarding: Onboarding | null = null;

function pageStorage(): Storage | null {
  try {
    return localStorage;
  } catch {
    return null;
  }
}

export function windowOnboarding(): Onboarding {
  onboarding ??= createOnboarding({
    storage: pageStorage,
    checkMicrophone: () => checkMicrophone(),
    checkSystemAudio: () => checkSystemAudio(),
    insideShell: isInsideDesktopShell,
    captureSystemAudio: () => notesStore.getState().settings.captureSystemAudio,
    announce: (key) => showToast(t(key)),
  });
  return onboarding;
}

/** Offers the onboarding while a user is signed in; returns the function that stops following sign-ins. */
export function offerOnboardingWhenSignedIn(): () => void {
  const follow = () => {
    const { hydrated, session } = authStore.getState();
    if (!hydrated) return;
    if (session) windowOnboarding().offer();
    else windowOnboarding().withdraw();
  };
  follow();
  return authStore.subscribe(follow);
}
