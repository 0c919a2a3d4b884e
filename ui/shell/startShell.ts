// What a window starts when the interface mounts: the stored sign-in and notes, the toast for
// notices of the lower layers, the interface language, the deep-link intake, in the recording
// float its transparent background and level, and in the main window the return-home rules,
// the audio source router with the room-device watcher and the audio onboarding while signed in,
// the transcription and capture controllers, the pause of a recording before quitting, the
// offers to record calls and to title recordings after calendar events, the calendars, note
// generation, the meeting-list sync, the search across every note and, inside the desktop shell,
// the automatic update; in every window, the recording float sync while signed in. Returns the
// function that stops it all.
import { startSignedInAudio } from "../audio/startSignedInAudio";
import { QUIT_REQUESTED_EVENT } from "../capture/quitSettling";
import { startRecordingFloat } from "../capture/startRecordingFloat";
import { windowAudioRouter } from "../audio/windowAudioRouter";
import { windowTranscription } from "../capture/windowTranscription";
import {
  startRecordingFloatSync,
  startRecordingQuitSettling,
  windowCaptureController,
} from "../capture/windowCaptureController";
import { startWindowCallPrompt } from "../capture/windowCallPrompt";
import { startWindowEventTitleOffer } from "../capture/windowEventTitleOffer";
import { windowCalendars } from "../calendar/windowCalendar";
import { startNoteGeneration } from "../generation/generation";
import { startFlushOnLeave } from "../notes/deferredWrite";
import { startWindowSearch } from "../search/windowSearch";
import { startMeetingListSync } from "../notes/meetingListSync";
import { notesStore } from "../notes/notesStore";
import { authStore } from "../service/authStore";
import { handleMicrosoftOAuthDeepLink } from "../service/microsoftSignIn";
import { setToastSink } from "../service/toastSink";
import { invoke, isInsideDesktopShell, listen } from "../platform/bridge";
import { startDeepLinkIntake } from "./deepLinkIntake";
import { followLocaleSetting } from "../window/localeSync";
import { returnHomeOnChanges } from "./homeReturn";
import { goHome } from "../window/navigation";
import { recordingNoteId } from "../capture/recordingHold";
import { showToast } from "../window/toast";
import { uiStore } from "../window/uiStore";
import { startAutoUpdate } from "../updates/autoUpdate";
import { PRODUCT_NAME } from "../window/untranslatedTexts";
import { setWindowTitle } from "../platform/windowControls";
import { isRecordingFloatWindow } from "../platform/windowKind";

function startLinkIntake(): () => void {
  if (!isInsideDesktopShell()) return () => {};
  return startDeepLinkIntake({
    loadOperations: () => import("./deepLinkOperations"),
    // Links complete a Microsoft sign-in started from this window; any other link is passed over.
    handleLink: handleMicrosoftOAuthDeepLink,
    restoreMainWindow: () => invoke("restore_main_window_command"),
    reportSetupFailure: (error) => console.error("[oauth] deep link init failed:", error),
  });
}

export function startShell(): () => void {
  setToastSink(showToast);
  const stopLocale = followLocaleSetting(notesStore);
  authStore.getState().hydrate();
  void notesStore.getState().hydrate();
  const stopLinkIntake = startLinkIntake();
  const stopFloatSync = startRecordingFloatSync();
  if (isRecordingFloatWindow()) {
    const stopFloat = startRecordingFloat();
    return () => {
      stopFloat();
      stopFloatSync();
      stopLinkIntake();
      stopLocale();
      setToastSink(null);
    };
  }
  setWindowTitle(PRODUCT_NAME);
  windowAudioRouter();
  windowTranscription();
  windowCaptureController();
  const stopQuitSettling = startRecordingQuitSettling();
  const stopSignedInAudio = startSignedInAudio();
  const stopGeneration = startNoteGeneration();
  const stopHomeReturn = returnHomeOnChanges(authStore, notesStore, uiStore, goHome);
  const stopSync = startMeetingListSync({ captureNoteId: recordingNoteId });
  const stopSearch = startWindowSearch();
  const stopAutoUpdate = isInsideDesktopShell() ? startAutoUpdate() : () => {};
  const flushNotes = () => notesStore.getState().flushPendingWrites();
  const stopFlushOnLeave = startFlushOnLeave(flushNotes);
  // A quit asked of the program (the tray, the end of the session) writes the waiting lines first.
  const stopFlushOnQuit = isInsideDesktopShell()
    ? listen(QUIT_REQUESTED_EVENT, flushNotes).catch((error: unknown) => {
        console.error("[notes] the waiting lines cannot be written on a quit:", error);
        return () => {};
      })
    : null;
  const stopCallPrompt = startWindowCallPrompt();
  const stopCalendars = windowCalendars.start();
  const stopEventTitleOffer = startWindowEventTitleOffer();
  return () => {
    void stopFlushOnQuit?.then((stop) => stop());
    stopFlushOnLeave();
    stopEventTitleOffer();
    stopCalendars();
    stopCallPrompt();
    stopAutoUpdate();
    stopGeneration();
    stopSignedInAudio();
    stopSearch();
    stopSync();
    stopHomeReturn();
    stopFloatSync();
    stopQuitSettling();
    stopLinkIntake();
    stopLocale();
    setToastSink(null);
  };
}
