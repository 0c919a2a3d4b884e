// What a window starts when the interface mounts: the stored sign-in and notes, the toast for
// notices of the lower layers, the interface language, and in the main window the return-home
// rules, the meeting-list sync and, inside the desktop shell, the automatic update. Returns the
// function that stops it all.
import { startMeetingListSync } from "../notes/meetingListSync";
import { notesStore } from "../notes/notesStore";
import { authStore } from "../service/authStore";
import { setToastSink } from "../service/toastSink";
import { isInsideDesktopShell } from "./bridge";
import { followLocaleSetting } from "./localeSync";
import { returnHomeOnChanges } from "./homeReturn";
import { goHome } from "./navigation";
import { recordingNoteId } from "./recordingHold";
import { showToast } from "./toast";
import { uiStore } from "./uiStore";
import { startAutoUpdate } from "./updates/autoUpdate";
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
  const stopHomeReturn = returnHomeOnChanges(authStore, notesStore, uiStore, goHome);
  const stopSync = startMeetingListSync({ captureNoteId: recordingNoteId });
  const stopAutoUpdate = isInsideDesktopShell() ? startAutoUpdate() : () => {};
  return () => {
    stopAutoUpdate();
    stopSync();
    stopHomeReturn();
    stopLocale();
    setToastSink(null);
  };
}
