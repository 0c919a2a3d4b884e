// The window's calendars: the signed-in user's feeds read through the core, and the notes that
// their events open.
import { newCalendarId } from "../notes/noteIds";
import { notesStore } from "../notes/notesStore";
import { invoke, isInsideDesktopShell } from "../platform/bridge";
import { authStore } from "../service/authStore";
import { supplementaryText } from "../strings/supplementaryTexts";
import { openNote } from "../window/navigation";
import type { CalendarOccurrence } from "./calendarEvents";
import { calendarStore } from "./calendarStore";
import { createCalendarSync } from "./calendarSync";

export const windowCalendars = createCalendarSync({
  store: calendarStore,
  currentUser: () => authStore.getState().session?.user.id ?? null,
  subscribeUser: (listener) => authStore.subscribe(listener),
  async fetchFeed(address) {
    if (!isInsideDesktopShell()) throw new Error(supplementaryText("calendarDesktopOnly"));
    const { text } = await invoke<{ text: string }>("fetch_calendar_feed", { address });
    return text;
  },
  now: () => Date.now(),
  newId: () => newCalendarId(),
});

/** The note of a calendar event, made the active note: the one made for it before, else a new one with its title and attendees. */
export function noteForOccurrence(occurrence: CalendarOccurrence): string {
  const notes = notesStore.getState();
  const id = notes.openNoteFromCalendar({
    title: occurrence.title || supplementaryText("calendarUntitledEvent"),
    start: new Date(occurrence.start).toISOString(),
    participants: occurrence.attendees.map((name) => ({ name })),
  });
  const note = notesStore.getState().notes.find((candidate) => candidate.id === id);
  if (note && !note.myNotes && occurrence.attendees.length) {
    notesStore.getState().updateNote(id, {
      myNotes: `${supplementaryText("calendarAttendees", { names: occurrence.attendees.join(", ") })}\n`,
    });
  }
  return id;
}

/** Shows the note of a calendar event. */
export async function openOccurrenceNote(occurrence: CalendarOccurrence): Promise<void> {
  await openNote(noteForOccurrence(occurrence));
}
