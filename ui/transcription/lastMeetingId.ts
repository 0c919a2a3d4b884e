// The meeting most recently confirmed by the live transcript service, remembered so that a
// meeting left open by an interrupted stop can be stopped before the next one starts.
export const LAST_MEETING_ID_KEY = "kestova:lastMeetingId";

export function readLastMeetingId(): string | null {
  try {
    return window.localStorage.getItem(LAST_MEETING_ID_KEY)?.trim() || null;
  } catch {
    return null;
  }
}

export function rememberLastMeetingId(meetingId: string): void {
  try {
    window.localStorage.setItem(LAST_MEETING_ID_KEY, meetingId);
  } catch {
    // Losing the reminder only means a stale meeting is not stopped early.
  }
}

export function forgetLastMeetingId(): void {
  try {
    window.localStorage.removeItem(LAST_MEETING_ID_KEY);
  } catch {
    // As above.
  }
}
