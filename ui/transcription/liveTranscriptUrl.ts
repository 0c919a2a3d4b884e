// The address of the live transcript socket, with the sign-in as "access_token" query parameter.
import { meetingServiceAccessToken } from "../service/accessToken";
import { explicitLiveTranscriptUrl, meetingServiceBase } from "../service/serviceBases";

export const LIVE_TRANSCRIPT_PATH = "/api/v1/meeting-companion/ws";

/** "https:" becomes "wss:", "http:" becomes "ws:"; a base of any other form gives none. */
export function deriveLiveTranscriptUrl(base: string): string | null {
  const trimmed = base.endsWith("/") ? base.slice(0, -1) : base;
  let socketBase: string;
  if (/^https:/i.test(trimmed)) socketBase = `wss:${trimmed.slice("https:".length)}`;
  else if (/^http:/i.test(trimmed)) socketBase = `ws:${trimmed.slice("http:".length)}`;
  else return null;
  return socketBase + LIVE_TRANSCRIPT_PATH;
}

export function withAccessToken(url: string, token: string): string {
  if (token === "") return url;
  const withQuery = new URL(url);
  withQuery.searchParams.set("access_token", token);
  return withQuery.toString();
}

/** The socket address for the signed-in user, or null when the service is not configured. */
export function liveTranscriptUrl(): string | null {
  const url = explicitLiveTranscriptUrl() || deriveLiveTranscriptUrl(meetingServiceBase());
  return url ? withAccessToken(url, meetingServiceAccessToken()) : null;
}
