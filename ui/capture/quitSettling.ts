// When the program is asked to quit while this window holds a recording (the tray's "Quit
// completely", the end of the desktop session), the recording pauses first: its last audio is
// saved on this device and its meeting stays open on the service for a later resume. Then the
// page asks the core to quit. The core quits on its own after a few seconds if no page asks.
import type { Unlisten } from "../platform/bridge";
import { isRecordingInProgress, type CaptureStore } from "./captureState";

export const QUIT_REQUESTED_EVENT = "app-quit-requested";

export interface QuitSettlingDeps {
  store: CaptureStore;
  pauseCapture(): Promise<void>;
  /** Resolves once the audio of the stretches ended so far is on this device. */
  savesSettled(): Promise<void>;
  listen(event: string, handler: () => void): Promise<Unlisten>;
  invoke(command: string): Promise<unknown>;
  reportFailure(error: unknown): void;
}

/** Settles the recording on every quit request from now on; returns the function that stops listening. */
export function startQuitSettling(deps: QuitSettlingDeps): () => void {
  let stopped = false;
  let unlisten: Unlisten | null = null;
  const settleThenQuit = async () => {
    try {
      if (isRecordingInProgress(deps.store.getState())) await deps.pauseCapture();
      await deps.savesSettled();
    } catch (error) {
      deps.reportFailure(error);
    }
    await deps.invoke("quit_app_completely").catch(deps.reportFailure);
  };
  void deps
    .listen(QUIT_REQUESTED_EVENT, () => void settleThenQuit())
    .then((stop) => {
      if (stopped) stop();
      else unlisten = stop;
    })
    .catch(deps.reportFailure);
  return () => {
    stopped = true;
    unlisten?.();
  };
}
