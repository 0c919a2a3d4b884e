// The window's offer to title a recorded note after the calendar event going on.
import { occurrenceNow } from "../calendar/calendarEvents";
import { calendarStore } from "../calendar/calendarStore";
import { notesStore } from "../notes/notesStore";
import { captureStore } from "./captureState";
import { eventTitleOfferStore, startEventTitleOffer } from "./eventTitleOffer";
import { recordingNoteId } from "./recordingHold";

export function startWindowEventTitleOffer(): () => void {
  return startEventTitleOffer({
    offers: eventTitleOfferStore,
    subscribeRecording: (listener) => captureStore.subscribe(listener),
    recordingNote: recordingNoteId,
    noteTitle: (id) => notesStore.getState().notes.find((note) => note.id === id)?.title ?? null,
    eventNow: () => occurrenceNow(calendarStore.getState().parsed, Date.now())?.title ?? null,
  });
}

/** "Use title". */
export function acceptEventTitle(): void {
  const offer = eventTitleOfferStore.getState().offer;
  eventTitleOfferStore.setState({ offer: null });
  if (offer) notesStore.getState().updateNote(offer.noteId, { title: offer.title });
}

/** "Not now". */
export function dismissEventTitle(): void {
  eventTitleOfferStore.setState({ offer: null });
}
