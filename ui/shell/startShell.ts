// What a window starts when the interface mounts: the stored sign-in and notes, the toast for
// notices of the lower layers, the interface language, and in the main window the return-home
// rules, the audio source router and the meeting-list sync. Returns the function that stops it all.
import { windowAudioRouter } from "../audio/windowAudioRouter";
import { startMeetingListSync } from "../notes/meetingListSync";
import { notesStore } from "../notes/notesStore";
import { authStore } from "../service/authStore";
import { setToastSink } from "../service/toastSink";
import { followLocaleSetting } from "./localeSync";
import { returnHomeOnChanges } from "./homeReturn";
import { goHome } from "./navigation";
import { recordingNoteId } from "./recordingHold";
import { showToast } from "./toast";
import { uiStore } from "./uiStore";
import { PRODUCT_NAME } from "./untranslatedTexts";
import { setWindowTitle } from "./windowControls";
import { isRecordingFloatWindow } from "./windowKind";

export function startShell(): () => void {
  setToastSink(showToast);
  const stopLocale = followLocaleSetting(notesStore);
  authStore.getState().hydrate();
  void notesStore.getState().hydrate();
  if (isRecordingFloatWindow()) {
    return () => {
      stopLocale();
      setToastSink(null);
    };
  }
  setWindowTitle(PRODUCT_NAME);
  windowAudioRouter();
  const stopHomeReturn = returnHomeOnChanges(authStore, notesStore, uiStore, goHome);
  const stopSync = startMeetingListSync({ captureNoteId: recordingNoteId });
  return () => {
    stopSync();
    stopHomeReturn();
    stopLocale();
    setToastSink(null);
  };
}
