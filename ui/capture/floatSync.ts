// Tells the core whether a recording is held, so that it shows the recording float when the main
// window goes to the background, and sends the float the live level while recording and the
// main window's page is hidden (the float shows only then; it gets the level at once on hiding).
// Only a change of the level that the float's bars show is sent: a steady level or silence (the
// floor) sends nothing, so the float draws nothing either.
import { FLOAT_LEVEL_STEP, isVisibleChange } from "./captureLevels";
import { isRecordingHeldBy, isRecordingInProgress, type CaptureState, type CaptureStore } from "./captureState";

export const FLOAT_LEVEL_EVENT = "recording-float-level";
export const FLOAT_LEVEL_FLOOR = 0.25;

export interface FloatSyncDeps {
  store: CaptureStore;
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  emit(event: string, payload: unknown): Promise<void>;
  reportFailure(error: unknown): void;
  pageVisible(): boolean;
  onPageVisibilityChange(listener: () => void): () => void;
}

function reportHeld(deps: FloatSyncDeps, held: boolean): void {
  deps.invoke("set_desktop_recording_active", { active: held }).catch(deps.reportFailure);
  if (!held) deps.invoke("hide_recording_float_command").catch(deps.reportFailure);
}

/** Reports the current "held" at once and on every change; returns the function that stops it. */
export function startFloatSync(deps: FloatSyncDeps): () => void {
  let held = isRecordingHeldBy(deps.store.getState());
  let sent: number | null = null;
  reportHeld(deps, held);
  const sendLevel = (state: CaptureState) => {
    if (!isRecordingInProgress(state) || deps.pageVisible()) {
      sent = null;
      return;
    }
    const level = Math.min(Math.max(state.micLevel, state.systemLevel, FLOAT_LEVEL_FLOOR), 1);
    if (!isVisibleChange(sent, level, FLOAT_LEVEL_STEP, FLOAT_LEVEL_FLOOR)) return;
    sent = level;
    deps.emit(FLOAT_LEVEL_EVENT, { level }).catch(deps.reportFailure);
  };
  const stopFollowingStore = deps.store.subscribe((state) => {
    const nowHeld = isRecordingHeldBy(state);
    if (nowHeld !== held) {
      held = nowHeld;
      reportHeld(deps, held);
    }
    sendLevel(state);
  });
  const stopFollowingPage = deps.onPageVisibilityChange(() => sendLevel(deps.store.getState()));
  return () => {
    stopFollowingStore();
    stopFollowingPage();
  };
}

/** Runs the float sync while `signedIn()` holds, starting it afresh on every change of sign-in. */
export function startFloatSyncWhileSignedIn(
  deps: FloatSyncDeps,
  signedIn: () => boolean,
  onSignInChange: (listener: () => void) => () => void,
): () => void {
  let stopSync: (() => void) | null = null;
  let wasSignedIn: boolean | null = null;
  const follow = () => {
    const now = signedIn();
    if (now === wasSignedIn) return;
    wasSignedIn = now;
    stopSync?.();
    stopSync = now ? startFloatSync(deps) : null;
  };
  follow();
  const unsubscribe = onSignInChange(follow);
  return () => {
    unsubscribe();
    stopSync?.();
  };
}
