// Sending a note to the copilot memory of the user's account: only notes with an enhanced
// note, only after the user confirms, and the sent page once the service has taken it. A
// failed send leaves the note as it was.
import { failureNotice } from "../notes/failureNotice";
import { meetingIdOf } from "../notes/meetingIdentity";
import { notesStore, type NotesStore } from "../notes/notesStore";
import type { Note, NoteDestination } from "../notes/noteTypes";
import { errorText } from "../service/errorText";
import { sendMeeting } from "../service/meetingsClient";
import { meetingServiceBase } from "../service/serviceBases";
import { isAuthExpired } from "../service/sessionExpiry";
import { t } from "../strings/i18n";
import { requestConfirm } from "../window/confirm";
import { openNote } from "../window/navigation";
import { showToast } from "../window/toast";
import { uiStore, type ConfirmRequest, type UiStore } from "../window/uiStore";

export const MEETING_ID_MISSING = "Meeting id is missing.";
/** The destination every send goes to; the service names it the same way. */
export const MY_COPILOT_DESTINATION = { type: "my_copilot", targetName: "My Copilot Memory" } as const;

export interface SendDependencies {
  ui: UiStore;
  notes: NotesStore;
  confirm: (request: ConfirmRequest) => Promise<boolean>;
  toast: (message: string) => void;
}

const defaults: SendDependencies = { ui: uiStore, notes: notesStore, confirm: requestConfirm, toast: showToast };

function sendFailureNotice(error: unknown): string {
  if (errorText(error).toLowerCase().includes("finish the meeting before sending"))
    return t("kestova.finishBeforeSend");
  return failureNotice(error, t("kestova.sendFailed"));
}

/**
 * Sends the note after the user's confirmation and shows the sent page; false when nothing was
 * sent (no enhanced note, declined, already sending, or failed with a toast).
 */
export async function sendToKestova(noteId: string, deps: SendDependencies = defaults): Promise<boolean> {
  const { ui, notes } = deps;
  const note = notes.getState().notes.find((candidate) => candidate.id === noteId && candidate.status !== "deleted");
  if (!note) return false;
  if (!note.enhancedNote) {
    deps.toast(t("kestova.enhanceBeforeSend"));
    return false;
  }
  if (ui.getState().sendingNoteId !== null) return false;
  const confirmed = await deps.confirm({
    title: t("kestova.confirmTitle"),
    message: t("kestova.confirmMessage"),
    confirmLabel: t("kestova.confirmSend"),
  });
  if (!confirmed || ui.getState().sendingNoteId !== null) return false;

  ui.setState({ sendingNoteId: noteId });
  try {
    if (meetingServiceBase()) {
      const meetingId = meetingIdOf(note);
      if (!meetingId) throw new Error(MEETING_ID_MISSING);
      await sendMeeting(meetingId);
    }
  } catch (error) {
    if (!isAuthExpired(error)) deps.toast(sendFailureNotice(error));
    return false;
  } finally {
    ui.setState({ sendingNoteId: null });
  }
  const destination: NoteDestination = { ...MY_COPILOT_DESTINATION, sentAt: new Date().toISOString() };
  notes.getState().updateNote(noteId, { status: "sent", destination });
  ui.getState().setCurrentView("sentSuccess");
  return true;
}

/** "Share to Kestova" of the home list: the note is opened first, then sent as from its page. */
export async function shareToKestova(note: Note): Promise<boolean> {
  if (!note.enhancedNote) {
    showToast(t("kestova.enhanceFirst"));
    return false;
  }
  const opened = await openNote(note.id);
  return opened === null ? false : sendToKestova(opened);
}
