// The note screen's actions in this window.
import { notesStore } from "../notes/notesStore";
import { showToast } from "../window/toast";
import { createNoteEditing } from "./noteEditing";

export const noteEditing = createNoteEditing({ notes: notesStore, notify: (message) => showToast(message) });
