// The title bar's window operations. Outside the desktop shell there is no window to operate.
import { currentWindow, invoke } from "./bridge";

/** While a recording is held the main window goes to the background (the float takes over). */
export function minimizeMainWindow(recordingHeld: boolean): Promise<void> {
  if (recordingHeld) return invoke<void>("background_main_window_command");
  return currentWindow()?.minimize() ?? Promise.resolve();
}

// The maximised-state watches: asked again after each toggle, since a desktop without a window
// manager changes the state without resizing the page.
const maximizedQueries = new Set<() => void>();

export async function toggleMaximizeWindow(): Promise<void> {
  await currentWindow()?.toggleMaximize();
  for (const query of maximizedQueries) query();
}

/** The core hides the main window instead of closing it. */
export function closeWindow(): Promise<void> {
  return currentWindow()?.close() ?? Promise.resolve();
}

/**
 * Reports whether the window is maximised, at once, after each resize of the page (maximising
 * and restoring by the window manager resize it) and after each toggle. Returns the cleanup;
 * outside the desktop shell nothing is reported.
 */
export function startMaximizedWatch(onChange: (maximized: boolean) => void): () => void {
  const win = currentWindow();
  if (!win) return () => {};
  let stopped = false;
  const query = () => {
    win.isMaximized().then(
      (maximized) => {
        if (!stopped) onChange(maximized);
      },
      () => {},
    );
  };
  query();
  window.addEventListener("resize", query);
  maximizedQueries.add(query);
  return () => {
    stopped = true;
    window.removeEventListener("resize", query);
    maximizedQueries.delete(query);
  };
}

export function startWindowDrag(): Promise<void> {
  return currentWindow()?.startDragging() ?? Promise.resolve();
}

/** The page's own title; the core titles the native window itself when it sets the windows up. */
export function setWindowTitle(title: string): void {
  document.title = title;
}
