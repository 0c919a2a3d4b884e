// Bringing the local note list in line with the service's meeting list. Local notes bound to a
// listed meeting are folded into it; notes of other users and service notes no longer listed
// leave the list; notes that exist only here stay.
import { mergeLocalIntoCloud } from "./cloudMerge";
import { isAllDigits } from "./meetingIdentity";
import type { CloudMeeting } from "./meetingToNote";
import type { Note } from "./noteTypes";

export interface NoteList {
  notes: Note[];
  activeNoteId: string | null;
}

function boundMeeting(note: Note): string {
  return note.tandrelMeetingId?.trim() ?? "";
}

function isLocalOnly(note: Note): boolean {
  return note.id.startsWith("note_") || (!boundMeeting(note) && !isAllDigits(note.id));
}

function mayStayLocally(note: Note, userId: string, keepId: string | null): boolean {
  if (note.id === keepId) return true;
  const ownerOk = !note.ownerUserId || note.ownerUserId === userId;
  return ownerOk && isLocalOnly(note);
}

function weight(note: Note): number {
  return note.transcript.length * 1000 + note.myNotes.length;
}

function heaviest(notes: Note[]): Note | undefined {
  return notes.reduce<Note | undefined>(
    (best, note) => (best === undefined || weight(note) > weight(best) ? note : best),
    undefined,
  );
}

function activeAfter(notes: Note[], activeId: string | null): string | null {
  return activeId !== null && notes.some((note) => note.id === activeId) ? activeId : null;
}

export function reconcileWithCloudMeetings(
  list: NoteList,
  cloud: CloudMeeting[],
  userId: string,
  keepId: string | null,
): NoteList {
  const cloudIds = new Set(cloud.map((meeting) => meeting.note.id));
  const groups = new Map<string, Note[]>();
  const groupOf = new Map<string, string>();
  for (const note of list.notes) {
    const meetingId = boundMeeting(note);
    if (note.status === "deleted" || !cloudIds.has(meetingId) || meetingId === note.id) continue;
    groups.set(meetingId, [...(groups.get(meetingId) ?? []), note]);
    groupOf.set(note.id, meetingId);
  }
  const keptMeeting = keepId === null ? undefined : groupOf.get(keepId);

  const merged = cloud
    .filter((meeting) => meeting.note.id !== keptMeeting)
    .map((meeting) => {
      const id = meeting.note.id;
      const counterpart =
        heaviest((groups.get(id) ?? []).filter((note) => note.id !== keepId)) ??
        list.notes.find((note) => note.id === id && note.status !== "deleted");
      return counterpart ? mergeLocalIntoCloud(meeting, counterpart, userId) : { ...meeting.note, ownerUserId: userId };
    });

  const kept = list.notes.filter((note) => {
    if (note.status === "deleted" || cloudIds.has(note.id)) return false;
    if (groupOf.has(note.id)) return note.id === keepId;
    return mayStayLocally(note, userId, keepId);
  });

  const notes = [...merged, ...kept];
  const activeId = list.activeNoteId;
  const followed = activeId !== null && activeId !== keepId ? (groupOf.get(activeId) ?? activeId) : activeId;
  return { notes, activeNoteId: activeAfter(notes, followed) };
}

/** The list when the service cannot be reached: the kept note and the user's local-only notes. */
export function retainNotesForOwner(list: NoteList, userId: string, keepId: string | null): NoteList {
  const notes = list.notes.filter((note) => note.status !== "deleted" && mayStayLocally(note, userId, keepId));
  return { notes, activeNoteId: activeAfter(notes, list.activeNoteId) };
}
