// One call to the meeting service: JSON in, the JSON result out, with the session's token,
// renewal and expiry handling.
import { meetingServiceHeaders } from "./accessToken";
import { assertMeetingServiceConfigured } from "./configurationErrors";
import { serviceRequest } from "./serviceRequest";
import { readServiceJson } from "./serviceJson";
import { serviceUrl } from "./serviceUrl";

export interface MeetingServiceCall {
  method: "GET" | "POST";
  path: string;
  query?: Record<string, string | number | undefined>;
  body?: unknown;
  timeoutSecs?: number;
}

export async function callMeetingService<T>(call: MeetingServiceCall): Promise<T> {
  const base = assertMeetingServiceConfigured();
  const response = await serviceRequest({
    url: serviceUrl(base, call.path, call.query),
    method: call.method,
    headers: meetingServiceHeaders(),
    body: call.body === undefined ? undefined : JSON.stringify(call.body),
    timeoutSecs: call.timeoutSecs,
  });
  return readServiceJson<T>(response);
}
