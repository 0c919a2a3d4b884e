// The window event that asks for the meeting list to be loaded again (after a deletion, for
// instance).
export const MEETING_LIST_REFRESH_EVENT = "kestova:meeting-list-refresh";

export function requestMeetingListRefresh(): void {
  window.dispatchEvent(new Event(MEETING_LIST_REFRESH_EVENT));
}
