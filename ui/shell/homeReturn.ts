// Returns to home when the signed-in user changes (loading the stored sign-in does not count)
// and when the shown note no longer exists.
import type { NotesStore } from "../notes/notesStore";
import type { AuthState } from "../service/authStore";
import type { StoreApi } from "zustand/vanilla";
import type { UiStore } from "../window/uiStore";

export function returnHomeOnChanges(
  auth: StoreApi<AuthState>,
  notes: NotesStore,
  ui: UiStore,
  goHome: () => void,
): () => void {
  const stopAuth = auth.subscribe((state, previous) => {
    if (!previous.hydrated) return;
    if ((state.session?.user.id ?? null) !== (previous.session?.user.id ?? null)) goHome();
  });
  const stopNotes = notes.subscribe((state) => {
    if (ui.getState().currentView === "note" && state.getActiveNote() === null) goHome();
  });
  return () => {
    stopAuth();
    stopNotes();
  };
}
