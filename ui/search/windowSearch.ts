// The main window's search: follows the signed-in account, one search session per account.
import { isRecordingHeld, recordingNoteId } from "../capture/recordingHold";
import { meetingIdOf } from "../notes/meetingIdentity";
import { meetingDetailToNote } from "../notes/meetingToNote";
import { visibleNotes } from "../notes/noteLists";
import { notesStore } from "../notes/notesStore";
import type { Note } from "../notes/noteTypes";
import { isLikelyJwt, meetingServiceAccessToken } from "../service/accessToken";
import { authStore } from "../service/authStore";
import { fetchMeetingDetail } from "../service/meetingsClient";
import { startSearchSession } from "./searchSession";
import { openSearchStorage } from "./searchStorage";
import { searchStore } from "./searchStore";

function accountNotes(accountId: string): readonly Note[] {
  return visibleNotes(notesStore.getState().notes, accountId, recordingNoteId());
}

async function fetchDetail(note: Note): Promise<Note> {
  return meetingDetailToNote(await fetchMeetingDetail(meetingIdOf(note) ?? note.id, true));
}

function startAccount(accountId: string): () => void {
  searchStore.setState({ accountId, index: null, storage: null });
  const stopSession = startSearchSession({
    accountId,
    openStorage: (id) => openSearchStorage(id),
    notes: () => accountNotes(accountId),
    watchNotes: (listener) => {
      let shown = notesStore.getState().notes;
      return notesStore.subscribe((state) => {
        if (state.notes === shown) return;
        shown = state.notes;
        listener(accountNotes(accountId));
      });
    },
    fetchDetail,
    mayFetch: () => !isRecordingHeld() && isLikelyJwt(meetingServiceAccessToken()),
    onIndex: (index, storage) => searchStore.setState((state) => ({ index, storage, revision: state.revision + 1 })),
    onFailure: (error) => console.error("[search] index unavailable:", error),
  });
  return () => {
    stopSession();
    searchStore.setState({ accountId: null, index: null, storage: null });
  };
}

export function startWindowSearch(): () => void {
  let accountId: string | null = null;
  let stopAccount = () => {};
  const follow = () => {
    const signedIn = authStore.getState().session?.user.id ?? null;
    if (signedIn === accountId) return;
    stopAccount();
    stopAccount = () => {};
    accountId = signedIn;
    if (accountId) stopAccount = startAccount(accountId);
  };
  follow();
  const unsubscribe = authStore.subscribe(follow);
  return () => {
    unsubscribe();
    stopAccount();
  };
}
