// Keyboard shortcuts of the main window: Ctrl/Cmd+N for a quick note, Ctrl/Cmd+K to search the
// side menu while it is open, Ctrl/Cmd+F to open the side menu at its search from anywhere.
import type { UiStore } from "../window/uiStore";

function isCommandKey(event: KeyboardEvent, key: string): boolean {
  return (event.ctrlKey || event.metaKey) && !event.altKey && !event.shiftKey && event.key.toLowerCase() === key;
}

export function attachQuickNoteShortcut(target: Window, quickNote: () => void): () => void {
  const onKeyDown = (event: KeyboardEvent) => {
    if (!isCommandKey(event, "n")) return;
    event.preventDefault();
    quickNote();
  };
  target.addEventListener("keydown", onKeyDown);
  return () => target.removeEventListener("keydown", onKeyDown);
}

/** With the side menu closed the keys are left alone. */
export function attachSearchShortcut(target: Window, ui: UiStore, focusSearch: () => void): () => void {
  const onKeyDown = (event: KeyboardEvent) => {
    if (!isCommandKey(event, "k") || !ui.getState().sidebarOpen) return;
    event.preventDefault();
    focusSearch();
  };
  target.addEventListener("keydown", onKeyDown);
  return () => target.removeEventListener("keydown", onKeyDown);
}

export function attachFindShortcut(target: Window, ui: UiStore): () => void {
  const onKeyDown = (event: KeyboardEvent) => {
    if (!isCommandKey(event, "f")) return;
    event.preventDefault();
    ui.getState().requestSearch();
  };
  target.addEventListener("keydown", onKeyDown);
  return () => target.removeEventListener("keydown", onKeyDown);
}
