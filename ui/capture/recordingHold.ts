// What this window knows about a running recording, read from its capture state.
import { captureStore, isRecordingHeldBy, isRecordingInProgress } from "./captureState";

export function isRecordingHeld(): boolean {
  return isRecordingHeldBy(captureStore.getState());
}

/** The note whose recording is in progress, or null. */
export function recordingNoteId(): string | null {
  const state = captureStore.getState();
  return isRecordingInProgress(state) ? state.activeNoteId : null;
}
