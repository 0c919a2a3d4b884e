// The meeting endpoints of the meeting service.
import { callMeetingService } from "./meetingServiceCall";
import type { MeetingDetail, MeetingList, MeetingUpdateResult } from "./meetingServiceTypes";
import { requireDigits, requireDigitsOrUuid } from "./meetingIds";

const MEETINGS = "/api/v1/meeting-companion/meetings";

export async function listMeetings(page: number, pageSize: number, status?: string): Promise<MeetingList> {
  return callMeetingService<MeetingList>({
    method: "GET",
    path: MEETINGS,
    query: { page, page_size: pageSize, status },
  });
}

export async function fetchMeetingDetail(meetingId: string, includeTranscript: boolean): Promise<MeetingDetail> {
  return callMeetingService<MeetingDetail>({
    method: "POST",
    path: `${MEETINGS}/detail`,
    body: { meeting_id: meetingId, include_transcript: includeTranscript },
  });
}

export async function updateMeeting(
  meetingId: string,
  patch: { title?: string; note?: string },
): Promise<MeetingUpdateResult> {
  const id = requireDigits(meetingId, "meeting id for update");
  if (patch.title === undefined && patch.note === undefined)
    throw new Error("At least one of title or note is required.");
  return callMeetingService<MeetingUpdateResult>({
    method: "POST",
    path: `${MEETINGS}/update`,
    body: { meeting_id: id, title: patch.title, note: patch.note },
  });
}

export async function deleteMeeting(meetingId: string): Promise<unknown> {
  const id = requireDigitsOrUuid(meetingId, "meeting id for delete");
  return callMeetingService<unknown>({ method: "POST", path: `${MEETINGS}/delete`, body: { meeting_id: id } });
}

export async function sendMeeting(meetingId: string): Promise<unknown> {
  const id = requireDigits(meetingId, "meeting id for send");
  return callMeetingService<unknown>({ method: "POST", path: `${MEETINGS}/send`, body: { meeting_id: id } });
}
