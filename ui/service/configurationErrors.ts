// Errors for a build or installation that does not say where the service is.
import { meetingServiceBase, ssoOrWebApiBase, webApiBase } from "./serviceBases";

export const API_BASE_SETTING = "VITE_KESTOVA_API_BASE";
export const SSO_BASE_SETTING = "VITE_KESTOVA_SSO_BASE";

export function assertKestovaApiConfigured(): string {
  const base = webApiBase();
  if (!base) {
    throw new Error(
      `Kestova API base is not configured. Set ${API_BASE_SETTING} when building the interface (or KESTOVA_API_BASE for the desktop program).`,
    );
  }
  return base;
}

export function assertSsoConfigured(): string {
  const base = ssoOrWebApiBase();
  if (!base) {
    throw new Error(
      `Kestova SSO API base is not configured. Set ${SSO_BASE_SETTING} or ${API_BASE_SETTING} when building the interface (or KESTOVA_SSO_BASE / KESTOVA_API_BASE for the desktop program).`,
    );
  }
  return base;
}

export function assertMeetingServiceConfigured(): string {
  const base = meetingServiceBase();
  if (!base) throw new Error("Kestova Tandrel API base is not configured.");
  return base;
}
