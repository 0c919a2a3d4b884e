// Deleting a note from a list: the user confirms, the note goes (on the service first), and
// the view returns home when that note was shown.
import { deleteNoteWithService } from "../notes/deleteNote";
import { failureNotice } from "../notes/failureNotice";
import { notesStore } from "../notes/notesStore";
import type { Note } from "../notes/noteTypes";
import { isAuthExpired } from "../service/sessionExpiry";
import { t } from "../strings/i18n";
import { requestConfirm } from "../window/confirm";
import { goHome } from "../window/navigation";
import { showToast } from "../window/toast";
import { uiStore } from "../window/uiStore";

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

/** The note page's own "Delete": the menu's texts, the cloud failure of the note lists. */
export const NOTE_PAGE_DELETE_TEXTS: DeleteTexts = {
  title: "moreMenu.deleteTitle",
  message: "moreMenu.deleteMessage",
  deleted: "moreMenu.movedToTrash",
  failed: "sidebar.noteDeleteFailed",
};

export const HOME_DELETE_TEXTS: DeleteTexts = {
  title: "moreMenu.deleteTitle",
  message: "moreMenu.deleteMessage",
  deleted: "moreMenu.movedToTrash",
  failed: "moreMenu.deleteFailed",
};

/** The steps of one deletion, for callers that keep a diagnostic record of them. */
export type DeleteStep = "awaiting-confirmation" | "confirmed" | "cancelled" | "deleting-remote" | "failed" | "deleted";

export async function confirmAndDeleteNote(
  note: Note,
  texts: DeleteTexts,
  onStep: (step: DeleteStep, error?: unknown) => void = () => {},
): Promise<void> {
  onStep("awaiting-confirmation");
  const confirmed = await requestConfirm({
    title: t(texts.title),
    message: t(texts.message, { title: note.title }),
    confirmLabel: t("common.delete"),
    tone: "danger",
  });
  onStep(confirmed ? "confirmed" : "cancelled");
  if (!confirmed) return;
  const wasShown = uiStore.getState().currentView === "note" && notesStore.getState().activeNoteId === note.id;
  try {
    onStep("deleting-remote");
    await deleteNoteWithService(note.id);
  } catch (error) {
    onStep("failed", error);
    if (!isAuthExpired(error)) showToast(failureNotice(error, t(texts.failed)));
    return;
  }
  onStep("deleted");
  showToast(t(texts.deleted));
  if (wasShown) goHome();
}
