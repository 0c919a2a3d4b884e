// What the main window runs for audio while a user is signed in: the room-device watcher and
// the one-time onboarding offer. Returns the function that stops both.
import { authStore } from "../service/authStore";
import { offerOnboardingWhenSignedIn } from "./windowOnboarding";
import { startRoomDeviceWatching } from "./windowCaptureRoutes";

export function startSignedInAudio(): () => void {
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
