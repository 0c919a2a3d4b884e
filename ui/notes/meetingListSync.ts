// Keeps the note list in line with the service's meetings while a user is signed in: on
// sign-in, on every change of the session, once the notes are loaded, and whenever the window
// asks for a refresh. Only the newest run applies its result.
import { createStore } from "zustand/vanilla";
import { isLikelyJwt } from "../service/accessToken";
import { authStore } from "../service/authStore";
import { API_BASE_SETTING } from "../service/configurationErrors";
import { listMeetings } from "../service/meetingsClient";
import { isAuthExpired } from "../service/sessionExpiry";
import { persistSession, type StoredSession } from "../service/storedSession";
import { showNotice } from "../service/toastSink";
import { attachKestovaJwtIfConfigured } from "../service/tokenExchange";
import { isRecordingFloatWindow } from "../platform/windowKind";
import { t } from "../strings/i18n";
import { failureNotice } from "./failureNotice";
import { MEETING_LIST_REFRESH_EVENT } from "./meetingListEvents";
import { cloudMeetingFromListItem } from "./meetingToNote";
import { notesStore, type NotesStore } from "./notesStore";

/** Meetings shown: the first page of the service's list. */
export const MEETING_PAGE_SIZE = 20;

export interface MeetingListStatus {
  loading: boolean;
  /** What the home list says instead of notes (connecting, or why loading failed). */
  notice: string | null;
}

export const meetingListStatus = createStore<MeetingListStatus>()(() => ({ loading: false, notice: null }));

export interface MeetingListSyncOptions {
  store?: NotesStore;
  /** The recording float never restores drafts; every other window does. */
  restoreDrafts?: boolean;
  /** The note that capture is running on; it stays whatever the service lists. */
  captureNoteId?: () => string | null;
}

let newestRun = 0;

async function obtainServiceToken(
  session: StoredSession,
  isCurrent: () => boolean,
  keepLocalNotes: () => void,
): Promise<void> {
  meetingListStatus.setState({ loading: true, notice: t("home.continueNeedKestovaJwt") });
  try {
    const exchanged = await attachKestovaJwtIfConfigured(session);
    if (!isCurrent()) return;
    if (!isLikelyJwt(exchanged.token)) throw new Error("The token exchange gave no service token.");
    // Publishing the new session starts the next run, which loads the list with it.
    authStore.getState().publishSession(persistSession(exchanged));
  } catch {
    if (!isCurrent()) return;
    meetingListStatus.setState({
      loading: false,
      notice: t("home.continueNoKestovaJwt", { setting: API_BASE_SETTING }),
    });
    keepLocalNotes();
  }
}

export async function syncMeetingList(options: MeetingListSyncOptions = {}): Promise<void> {
  const store = options.store ?? notesStore;
  const session = authStore.getState().session;
  const userId = session?.user.id;
  if (!session || !userId || !store.getState().hydrated) return;
  newestRun += 1;
  const run = newestRun;
  const isCurrent = () => run === newestRun;
  const keepId = () => options.captureNoteId?.() ?? null;
  const keepLocalNotes = () => store.getState().retainNotesForOwner(userId, keepId());

  if (options.restoreDrafts ?? !isRecordingFloatWindow()) store.getState().restoreLocalDrafts(userId);
  if (!isLikelyJwt(session.token)) return obtainServiceToken(session, isCurrent, keepLocalNotes);

  meetingListStatus.setState({ loading: true, notice: null });
  try {
    const list = await listMeetings(1, MEETING_PAGE_SIZE);
    if (!isCurrent()) return;
    if (!Array.isArray(list.items)) throw new Error(t("home.continueLoadFailed"));
    store.getState().reconcileWithCloudMeetings(list.items.map(cloudMeetingFromListItem), userId, keepId());
    meetingListStatus.setState({ loading: false, notice: null });
  } catch (error) {
    if (!isCurrent()) return;
    if (isAuthExpired(error)) {
      meetingListStatus.setState({ loading: false, notice: null });
      return;
    }
    const notice = failureNotice(error, t("home.continueLoadFailed"));
    meetingListStatus.setState({ loading: false, notice });
    keepLocalNotes();
    showNotice(notice);
  }
}

/** Starts syncing; returns the function that stops it. */
export function startMeetingListSync(options: MeetingListSyncOptions = {}): () => void {
  const store = options.store ?? notesStore;
  const run = () => void syncMeetingList(options);
  const stopAuth = authStore.subscribe((state, previous) => {
    if (state.session !== previous.session || state.hydrated !== previous.hydrated) run();
  });
  const stopNotes = store.subscribe((state, previous) => {
    if (state.hydrated !== previous.hydrated) run();
  });
  window.addEventListener(MEETING_LIST_REFRESH_EVENT, run);
  run();
  return () => {
    stopAuth();
    stopNotes();
    window.removeEventListener(MEETING_LIST_REFRESH_EVENT, run);
  };
}
