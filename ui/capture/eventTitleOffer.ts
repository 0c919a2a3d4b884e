// When a recording starts on a note that still has the new-note title while a calendar event
// is on, offer to title the note after the event. "Use title" renames the note; "Not now", or
// the recording of another note, drops the offer.
import { createStore, type StoreApi } from "zustand/vanilla";
import { DEFAULT_NOTE_TITLE } from "../notes/noteTypes";

export interface EventTitleOffer {
  noteId: string;
  title: string;
}

export type EventTitleOfferStore = StoreApi<{ offer: EventTitleOffer | null }>;

export const eventTitleOfferStore: EventTitleOfferStore = createStore(() => ({
  offer: null as EventTitleOffer | null,
}));

export interface EventTitleOfferDeps {
  offers: EventTitleOfferStore;
  /** Calls `listener` whenever the recording may have changed; returns the unsubscribe. */
  subscribeRecording(listener: () => void): () => void;
  /** The note being recorded, or null. */
  recordingNote(): string | null;
  noteTitle(noteId: string): string | null;
  /** The title of the calendar event going on now, or null. */
  eventNow(): string | null;
}

function hasNoTitleYet(title: string | null): boolean {
  return title !== null && (title.trim() === "" || title === DEFAULT_NOTE_TITLE);
}

export function startEventTitleOffer(deps: EventTitleOfferDeps): () => void {
  let recording = deps.recordingNote();
  const stop = deps.subscribeRecording(() => {
    const now = deps.recordingNote();
    if (now === recording) return;
    recording = now;
    const offered = deps.offers.getState().offer;
    if (offered && offered.noteId !== now) deps.offers.setState({ offer: null });
    if (!now || !hasNoTitleYet(deps.noteTitle(now))) return;
    const title = deps.eventNow();
    if (title) deps.offers.setState({ offer: { noteId: now, title } });
  });
  return () => {
    stop();
    deps.offers.setState({ offer: null });
  };
}
