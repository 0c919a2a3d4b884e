// What the main window runs for audio while a user is signed in: the room-device watcher and
// the one-time onboarding offer. Returns the function that stops both. The permission checks
// are reachable as `window.kestovaPermissionChecks`, for the developer tools and the
// end-to-end suites.
import { authStore } from "../service/authStore";
import * as permissionChecks from "./permissionChecks";
import { offerOnboardingWhenSignedIn } from "./windowOnboarding";
import { startRoomDeviceWatching } from "./windowCaptureRoutes";

declare global {
  interface Window {
    kestovaPermissionChecks?: typeof permissionChecks;
  }
}

export function startSignedInAudio(): () => void {
  window.kestovaPermissionChecks = permissionChecks;
  let stopWatcher: (() => void) | null = null;
  const follow = () => {
    const signedIn = authStore.getState().session !== null;
    if (signedIn && !stopWatcher) stopWatcher = startRoomDeviceWatching();
    if (!signedIn && stopWatcher) {
      stopWatcher();
      stopWatcher = null;
    }
  };
  follow();
  const stopFollowing = authStore.subscribe(follow);
  const stopOnboarding = offerOnboardingWhenSignedIn();
  return () => {
    stopFollowing();
    stopOnboarding();
    stopWatcher?.();
  };
}
