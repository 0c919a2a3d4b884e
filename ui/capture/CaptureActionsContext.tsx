// The recording actions the views call. The main window provides the capture session
// controller's; a view test provides its own.
import { createContext, useContext } from "react";

export interface CaptureActions {
  startCapture(noteId: string): Promise<void>;
  pauseCapture(): Promise<void>;
  resumeCapture(noteId: string): Promise<void>;
  /** The record button: resume, start, or ask to switch from another recording note. */
  startCaptureForNote(noteId: string): Promise<void>;
  stopCapture(): Promise<void>;
  enableSystemAudio(): Promise<void>;
  disableSystemAudio(): Promise<void>;
  /** Restarts the running transcription in the settings' language, for the note that holds the recording. */
  applyTranscriptLanguageChange(): Promise<void>;
  reset(): Promise<void>;
  /** Called when a note is opened. */
  syncForNote(noteId: string | null): Promise<void>;
}

export const CaptureActionsContext = createContext<CaptureActions | null>(null);

export function useCaptureActions(): CaptureActions {
  const actions = useContext(CaptureActionsContext);
  if (!actions) throw new Error("useCaptureActions needs a CaptureActionsContext provider");
  return actions;
}
