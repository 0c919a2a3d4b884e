// The title bar's window operations. Outside the desktop shell there is no window to operate.
import { currentWindow, invoke } from "./bridge";

/** While a recording is held the main window goes to the background (the float takes over). */
export function minimizeMainWindow(recordingHeld: boolean): Promise<void> {
  if (recordingHeld) return invoke<void>("background_main_window_command");
  return currentWindow()?.minimize() ?? Promise.resolve();
}

export function toggleMaximizeWindow(): Promise<void> {
  return currentWindow()?.toggleMaximize() ?? Promise.resolve();
}

/** The core hides the main window instead of closing it. */
export function closeWindow(): Promise<void> {
  return currentWindow()?.close() ?? Promise.resolve();
}

export function startWindowDrag(): Promise<void> {
  return currentWindow()?.startDragging() ?? Promise.resolve();
}

/** The page's own title; the core titles the native window itself when it sets the windows up. */
export function setWindowTitle(title: string): void {
  document.title = title;
}
