// The state of this window's recording, as the note screen, the transcript panel, the live pill
// and the recording float show it. The capture session controller is its only writer; views read
// it and call the controller's actions, which they get from `CaptureActionsContext`.
import { createStore } from "zustand/vanilla";
import { perSource, type HealthSnapshot } from "../audio/audioTypes";
import { freshHealth } from "../audio/sourceHealth";

export type CaptureStatus = "idle" | "starting" | "capturing" | "pausing" | "paused" | "stopped" | "error";

export interface CaptureState {
  audioHealth: HealthSnapshot;
  status: CaptureStatus;
  /** Wall-clock milliseconds the clock counts from, or null. */
  startedAt: number | null;
  elapsedSeconds: number;
  tickTimer: ReturnType<typeof setInterval> | null;
  micLevel: number;
  systemLevel: number;
  systemAudioActive: boolean;
  captureMessage: string | null;
  captureError: string | null;
  transcriptStatus: string | null;
  activeNoteId: string | null;
  activeSessionId: string | null;
}

export function initialCaptureState(): CaptureState {
  return {
    audioHealth: perSource(() => freshHealth()),
    status: "idle",
    startedAt: null,
    elapsedSeconds: 0,
    tickTimer: null,
    micLevel: 0,
    systemLevel: 0,
    systemAudioActive: false,
    captureMessage: null,
    captureError: null,
    transcriptStatus: null,
    activeNoteId: null,
    activeSessionId: null,
  };
}

const IN_PROGRESS: ReadonlySet<CaptureStatus> = new Set(["capturing", "starting", "pausing"]);

/** A recording is in progress: capturing, starting or pausing. */
export function isRecordingInProgress(state: Pick<CaptureState, "status">): boolean {
  return IN_PROGRESS.has(state.status);
}

/** A note holds the recording (the float shows and an update waits), paused included. */
export function isRecordingHeldBy(state: Pick<CaptureState, "status" | "activeNoteId">): boolean {
  return state.activeNoteId !== null && (IN_PROGRESS.has(state.status) || state.status === "paused");
}

/** The note is the active one and a recording is in progress. */
export function isNoteRecording(state: Pick<CaptureState, "status" | "activeNoteId">, noteId: string): boolean {
  return state.activeNoteId === noteId && isRecordingInProgress(state);
}

export function createCaptureStore() {
  return createStore<CaptureState>()(() => initialCaptureState());
}

export type CaptureStore = ReturnType<typeof createCaptureStore>;

export const captureStore: CaptureStore = createCaptureStore();
