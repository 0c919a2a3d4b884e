// Opening a note: a note of the service is refreshed from the meeting's detail (transcript
// included) before it becomes the active note. Screens do the rest.
import { isLikelyJwt, meetingServiceAccessToken } from "../service/accessToken";
import { fetchMeetingDetail } from "../service/meetingsClient";
import { isAuthExpired } from "../service/sessionExpiry";
import { showNotice } from "../service/toastSink";
import { mergeDetailWithLocal } from "./detailMerge";
import { failureNotice } from "./failureNotice";
import { isAllDigits, isServiceUuid, meetingIdOf } from "./meetingIdentity";
import { meetingDetailToNote } from "./meetingToNote";
import { notesStore, type NotesStore } from "./notesStore";
import type { Note } from "./noteTypes";

export const DETAIL_LOAD_FAILED = "Failed to load meeting detail.";
export const DETAIL_REFRESH_FAILED = "Could not refresh meeting from server.";

function liveNote(store: NotesStore, id: string): Note | undefined {
  return store.getState().notes.find((note) => note.id === id && note.status !== "deleted");
}

/** The meeting to refresh from: a local note's own meeting id, else an id that names a meeting. */
function refreshId(id: string, local: Note | undefined): string | null {
  if (local) return meetingIdOf(local) === local.id ? local.id : null;
  return isAllDigits(id) || isServiceUuid(id) ? id : null;
}

/** Makes the note active, refreshed from the service when it is one of its meetings; the opened id, or null. */
export async function openNoteFromService(id: string, store: NotesStore = notesStore): Promise<string | null> {
  const local = liveNote(store, id);
  const meetingId = refreshId(id, local);
  let openedId = local ? id : null;
  if (meetingId && isLikelyJwt(meetingServiceAccessToken())) {
    try {
      const detail = await fetchMeetingDetail(meetingId, true);
      const fromService = meetingDetailToNote(detail);
      store
        .getState()
        .upsertNote(mergeDetailWithLocal(fromService, detail.title ?? "", liveNote(store, fromService.id)));
      openedId = fromService.id;
    } catch (error) {
      if (isAuthExpired(error)) return null;
      if (!local) {
        showNotice(failureNotice(error, DETAIL_LOAD_FAILED));
        return null;
      }
      showNotice(DETAIL_REFRESH_FAILED);
    }
  }
  if (openedId === null) return null;
  store.getState().openNote(openedId);
  return openedId;
}
