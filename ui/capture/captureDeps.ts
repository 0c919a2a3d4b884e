// What the capture session controller works with: the window's router, transcription and notes,
// and the page facilities it asks the user through. The window wires the real ones; the tests
// hand in stand-ins where timing must be forced.
import type { AudioRouter } from "../audio/audioRouter";
import type { CaptureRoute } from "../audio/captureRoute";
import type { CapturePermissionNeeds } from "../audio/permissionChecks";
import type { NotesStore } from "../notes/notesStore";
import type { ToastOptions } from "../window/toast";
import type { ConfirmRequest } from "../window/uiStore";
import type { TranscriptionController } from "../transcription/transcriptionController";
import type { CaptureStore } from "./captureState";

export type CaptureRouter = Pick<
  AudioRouter,
  | "start"
  | "stop"
  | "cancelPendingOperations"
  | "addSystemCapture"
  | "stopSystemCaptureOnly"
  | "setMicrophoneEnabled"
  | "getHealth"
  | "hasRequestedSources"
  | "isSourceRequested"
  | "onLevel"
  | "onStatus"
  | "onHealth"
>;

export type CaptureTranscription = Pick<
  TranscriptionController,
  | "start"
  | "pause"
  | "resume"
  | "stop"
  | "attachSystemAudio"
  | "updateCaptureLanguage"
  | "isLive"
  | "isTransportConnected"
>;

/** Where the user's consent to capture the computer's sound is remembered (browser mode). */
export interface ConsentMemory {
  remembered(): boolean;
  /** The audio onboarding was finished or put aside. */
  onboardingDone(): boolean;
}

export interface NetworkState {
  online(): boolean;
  /** Where the browser's "online" and "offline" events arrive. */
  events: EventTarget;
}

export interface CaptureControllerDeps {
  store: CaptureStore;
  router: CaptureRouter;
  transcription: CaptureTranscription;
  notes: NotesStore;
  resolveRoute(): Promise<CaptureRoute>;
  /** Resolves when the capture may start; rejects with the text to show. */
  ensurePermissions(needs: CapturePermissionNeeds): Promise<void>;
  consent: ConsentMemory;
  confirm(request: ConfirmRequest): Promise<boolean>;
  /** Plays the start sound; resolves when it ended or failed. */
  playStartSound(): Promise<void>;
  toast(message: string, options?: ToastOptions): void;
  expandTranscript(): void;
  insideShell(): boolean;
  network: NetworkState;
  now(): number;
}
