// The window's offer to record a call, over the sign-in state, the capture state, the settings
// and the core's "microphone-use-started" event.
import { occurrenceNow } from "../calendar/calendarEvents";
import { calendarStore } from "../calendar/calendarStore";
import { noteForOccurrence } from "../calendar/windowCalendar";
import { notesStore } from "../notes/notesStore";
import { currentWindow, invoke, listen } from "../platform/bridge";
import { supplementaryText } from "../strings/supplementaryTexts";
import { PRODUCT_NAME } from "../window/untranslatedTexts";
import { authStore } from "../service/authStore";
import { openNote, quickNote } from "../window/navigation";
import { callOfferStore, dismissCallOffer, startCallPrompt } from "./callPrompt";
import { captureStore } from "./captureState";
import { isRecordingHeld } from "./recordingHold";
import { windowCaptureController } from "./windowCaptureController";

export function startWindowCallPrompt(): () => void {
  return startCallPrompt({
    offers: callOfferStore,
    listen,
    signedIn: () => authStore.getState().session !== null,
    recordingHeld: isRecordingHeld,
    subscribeRecording: (listener) => captureStore.subscribe(listener),
    settings: () => notesStore.getState().settings,
    rememberApp: (key, choice) => {
      const callApps = notesStore.getState().settings.callApps ?? {};
      notesStore.getState().updateSettings({ callApps: { ...callApps, [key]: choice } });
    },
    windowHidden: async () => !(await (currentWindow()?.isVisible() ?? Promise.resolve(true))),
    notify: (application) =>
      invoke("show_offer_notification", {
        title: PRODUCT_NAME,
        body: supplementaryText("callOffer", { app: application || supplementaryText("callOfferUnknownApp") }),
        acceptLabel: supplementaryText("callOfferRecord"),
        dismissLabel: supplementaryText("callOfferNotNow"),
      }),
    record: () => void recordCallOffer(),
    showWindow: () => void invoke("restore_main_window_command").catch(() => {}),
  });
}

/** A note for the call: the calendar event's going on now (made for it if need be), else a new one. */
async function noteForCall(): Promise<string> {
  const event = occurrenceNow(calendarStore.getState().parsed, Date.now());
  if (!event) return quickNote();
  const noteId = noteForOccurrence(event);
  await openNote(noteId);
  return noteId;
}

/** "Record": the main window in front, the call's note, and its recording started as the record button would. */
export async function recordCallOffer(): Promise<void> {
  dismissCallOffer();
  await invoke("restore_main_window_command").catch(() => {});
  await windowCaptureController().startCaptureForNote(await noteForCall());
}
