import { useEffect } from "react";
import { RecordingFloat } from "../capture/components/RecordingFloat";
import { CaptureActionsContext } from "../capture/CaptureActionsContext";
import { windowCaptureController } from "../capture/windowCaptureController";
import { LoadingScreen } from "./components/LoadingScreen";
import { MainLayout } from "./components/MainLayout";
import { SignInScreen } from "./components/SignInScreen";
import { useAuth, useNotes } from "../window/hooks";
import { startShell } from "./startShell";
import { isRecordingFloatWindow } from "../platform/windowKind";

// The application root: what this window shows, and what it starts when it mounts.
export function App() {
  useEffect(() => startShell(), []);
  const authLoaded = useAuth((state) => state.hydrated);
  const notesLoaded = useNotes((state) => state.hydrated);
  const signedIn = useAuth((state) => state.session !== null);
  if (isRecordingFloatWindow())
    return (
      <div className="recording-float-root" data-testid="recording-float-root">
        <RecordingFloat />
      </div>
    );
  return (
    <CaptureActionsContext.Provider value={windowCaptureController()}>
      <div className="app-root" data-testid="app-root">
        {!authLoaded || !notesLoaded ? <LoadingScreen /> : signedIn ? <MainLayout /> : <SignInScreen />}
      </div>
    </CaptureActionsContext.Provider>
  );
}
