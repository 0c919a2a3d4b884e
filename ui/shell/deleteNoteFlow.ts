// Deleting a note from a list: the user confirms, the note goes (on the service first), and
// the view returns home when that note was shown.
import { deleteNoteWithService } from "../notes/deleteNote";
import { failureNotice } from "../notes/failureNotice";
import { notesStore } from "../notes/notesStore";
import type { Note } from "../notes/noteTypes";
import { isAuthExpired } from "../service/sessionExpiry";
import { t } from "../strings/i18n";
import { requestConfirm } from "./confirm";
import { goHome } from "./navigation";
import { showToast } from "./toast";
import { uiStore } from "./uiStore";

export interface DeleteTexts {
  title: string;
  message: string;
  deleted: string;
  failed: string;
}

export const SIDEBAR_DELETE_TEXTS: DeleteTexts = {
  title: "sidebar.deleteNoteTitle",
  message: "sidebar.deleteNoteMessage",
  deleted: "sidebar.noteDeleted",
  failed: "sidebar.noteDeleteFailed",
};

export const HOME_DELETE_TEXTS: DeleteTexts = {
  title: "moreMenu.deleteTitle",
  message: "moreMenu.deleteMessage",
  deleted: "moreMenu.movedToTrash",
  failed: "moreMenu.deleteFailed",
};

export async function confirmAndDeleteNote(note: Note, texts: DeleteTexts): Promise<void> {
  const confirmed = await requestConfirm({
    title: t(texts.title),
    message: t(texts.message, { title: note.title }),
    confirmLabel: t("common.delete"),
    tone: "danger",
  });
  if (!confirmed) return;
  const wasShown = uiStore.getState().currentView === "note" && notesStore.getState().activeNoteId === note.id;
  try {
    await deleteNoteWithService(note.id);
  } catch (error) {
    if (!isAuthExpired(error)) showToast(failureNotice(error, t(texts.failed)));
    return;
  }
  showToast(t(texts.deleted));
  if (wasShown) goHome();
}
