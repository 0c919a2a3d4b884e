// Moving between home, a note and the sent page.
import { openNoteFromService } from "../notes/openNote";
import { notesStore } from "../notes/notesStore";
import { INITIAL_NOTE_VIEW_MODE, uiStore } from "./uiStore";

/** Refreshes the note from the service when it is one of its meetings, then shows it; the shown note's id, or null. */
export async function openNote(id: string): Promise<string | null> {
  const opened = await openNoteFromService(id);
  if (opened === null) return null;
  const ui = uiStore.getState();
  ui.setMoreMenuOpen(false);
  ui.setNoteViewMode(INITIAL_NOTE_VIEW_MODE);
  ui.setCurrentView("note");
  return opened;
}

/** Creates a note and shows it; the new note's id. */
export async function quickNote(): Promise<string> {
  const id = notesStore.getState().createNote();
  uiStore.getState().setCurrentView("note");
  await openNote(id);
  return id;
}

export function goHome(): void {
  const ui = uiStore.getState();
  ui.setMoreMenuOpen(false);
  ui.setCurrentView("home");
}
