// Deleting a note: its meeting goes on the service first (one already gone there counts as
// deleted), then the note and every note of the same meeting are marked deleted here.
import { errorText } from "../service/errorText";
import { deleteMeeting } from "../service/meetingsClient";
import { meetingIdOf } from "./meetingIdentity";
import { requestMeetingListRefresh } from "./meetingListEvents";
import { notesStore, type NotesStore } from "./notesStore";

const ALREADY_GONE = /meeting not found/i;

/** Rejects with the service's failure when the meeting could not be deleted; the note then stays. */
export async function deleteNoteWithService(id: string, store: NotesStore = notesStore): Promise<void> {
  const note = store.getState().notes.find((candidate) => candidate.id === id);
  if (!note) return;
  const meetingId = meetingIdOf(note);
  if (meetingId) {
    try {
      await deleteMeeting(meetingId);
    } catch (error) {
      if (!ALREADY_GONE.test(errorText(error))) throw error;
    }
  }
  store.getState().deleteNote(id);
  requestMeetingListRefresh();
}
