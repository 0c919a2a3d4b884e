// The pieces the controller's actions call on one another through, so that each action lives in
// a file of its own.
import type { CaptureContext } from "./captureContext";
import type { RecordingWatchers } from "./recordingWatchers";

export interface ControllerParts {
  ctx: CaptureContext;
  watchers: RecordingWatchers;
  /** Subscribes to the router's health, levels and status texts, and to settings changes; once. */
  subscribeRouter(): void;
  pauseCapture(): Promise<void>;
  enableSystemAudio(): Promise<void>;
  disableSystemAudio(): Promise<void>;
}
