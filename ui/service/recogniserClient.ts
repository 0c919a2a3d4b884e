// Which recogniser makes the live transcripts, as the meeting service says; a service that does
// not say (no such endpoint, or no local recogniser) answers null.
import { callMeetingService } from "./meetingServiceCall";

const RECOGNISER = "/api/v1/meeting-companion/recogniser";

interface RecogniserAnswer {
  name?: unknown;
  local?: unknown;
}

/** The name of the recogniser running on this computer, or null. */
export async function fetchLocalRecogniser(): Promise<string | null> {
  const answer = await callMeetingService<RecogniserAnswer>({ method: "GET", path: RECOGNISER }).catch(() => null);
  if (answer?.local !== true || typeof answer.name !== "string" || !answer.name.trim()) return null;
  return answer.name.trim();
}
