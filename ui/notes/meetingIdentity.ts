// Which service meeting a note stands for. Notes made on this device have "note_…" ids and
// learn their meeting when live transcription starts; notes that came from the service carry
// the meeting's own id.
import type { Note } from "./noteTypes";

const DIGITS = /^\d+$/;
const UUID_V1_TO_V5 = /^[0-9a-f]{8}-[0-9a-f]{4}-[1-5][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/i;

export function isAllDigits(id: string): boolean {
  return DIGITS.test(id);
}

export function isServiceUuid(id: string): boolean {
  return UUID_V1_TO_V5.test(id);
}

type Identified = Pick<Note, "id" | "tandrelMeetingId">;

/** The meeting used for updates, deletion and sending: the bound meeting, else an all-digit id. */
export function meetingIdOf(note: Identified): string | null {
  const bound = note.tandrelMeetingId?.trim();
  if (bound) return bound;
  return isAllDigits(note.id) ? note.id : null;
}

/** The meeting to resume live transcription on. */
export function resumeIdOf(note: Identified): string | null {
  if (isAllDigits(note.id) || isServiceUuid(note.id)) return note.id;
  return note.tandrelMeetingId || null;
}

/** True when the note resumes meeting `meetingId`, or has no meeting to resume at all. */
export function isBoundToMeeting(note: Identified, meetingId: string): boolean {
  const resumeId = resumeIdOf(note);
  return resumeId === null || resumeId === meetingId;
}

/** A note that exists only on this device and belongs in the local drafts. */
export function isLocalDraft(note: Pick<Note, "id" | "status" | "tandrelMeetingId">): boolean {
  return note.status !== "deleted" && note.id.startsWith("note_") && !note.tandrelMeetingId;
}
