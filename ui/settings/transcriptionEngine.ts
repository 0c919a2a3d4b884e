// Whether the live transcript service has an address, and which build setting gives it one.
import { API_BASE_SETTING } from "../service/configurationErrors";
import { explicitLiveTranscriptUrl, meetingServiceBase } from "../service/serviceBases";
import { deriveLiveTranscriptUrl } from "../transcription/liveTranscriptUrl";

export const SERVICE_BASE_SETTING = API_BASE_SETTING;

export function liveTranscriptConfigured(): boolean {
  return Boolean(explicitLiveTranscriptUrl() || deriveLiveTranscriptUrl(meetingServiceBase()));
}
