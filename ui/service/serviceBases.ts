// Where the web service lives. Each address has a build-time default from the Vite environment;
// inside the desktop shell the values it hands over (KESTOVA_API_BASE, KESTOVA_SSO_BASE,
// KESTOVA_WS_URL) win whenever they are set. Values are trimmed and lose one trailing "/".
import { shellConfig } from "../platform/bridge";

function normalise(value: unknown): string {
  const trimmed = typeof value === "string" ? value.trim() : "";
  return trimmed.endsWith("/") ? trimmed.slice(0, -1) : trimmed;
}

function runtimeOrBuildTime(runtime: string | undefined, buildTime: unknown): string {
  return normalise(runtime) || normalise(buildTime);
}

/** The web application: sign-in, token exchange, profile, Google status. */
export function webApiBase(): string {
  return runtimeOrBuildTime(shellConfig().apiBase, import.meta.env.VITE_KESTOVA_API_BASE);
}

/** The meeting service answers on the same address as the web application. */
export function meetingServiceBase(): string {
  return webApiBase();
}

/** The single-sign-on service as configured (may be empty). */
export function ssoBase(): string {
  return runtimeOrBuildTime(shellConfig().ssoBase, import.meta.env.VITE_KESTOVA_SSO_BASE);
}

/** The single-sign-on service, standing in the web application when none is configured. */
export function ssoOrWebApiBase(): string {
  return ssoBase() || webApiBase();
}

/** The loopback receiver's address for a Microsoft sign-in that comes back to this machine. */
export const MICROSOFT_REDIRECT_URI = "http://127.0.0.1:8767/oauth/microsoft/callback";

/** The Microsoft loopback address; the program may be given another port (tests running side by side do). */
export function microsoftRedirectUri(): string {
  return normalise(shellConfig().microsoftRedirectUri) || MICROSOFT_REDIRECT_URI;
}

/** The maker's page for the Chinese market that WeChat sends the sign-in back to. */
export const DEFAULT_WECHAT_REDIRECT_URI = "https://www.kestova.cn/wechat/callback";

/** Where WeChat sends the sign-in back; the in-app window stops there (tests point it at the reference service). */
export function wechatRedirectUri(): string {
  return (
    runtimeOrBuildTime(shellConfig().wechatRedirectUri, import.meta.env.VITE_KESTOVA_WECHAT_REDIRECT_URI) ||
    DEFAULT_WECHAT_REDIRECT_URI
  );
}

/** An explicit live transcript socket address; empty means "derive it from the meeting service base". */
export function explicitLiveTranscriptUrl(): string {
  return runtimeOrBuildTime(shellConfig().wsUrl, import.meta.env.VITE_KESTOVA_WS_URL);
}

/** Access token for the meeting service when the session holds no JWT (empty unless set at build time). */
export function fallbackAccessToken(): string {
  const value: unknown = import.meta.env.VITE_KESTOVA_FALLBACK_ACCESS_TOKEN;
  return typeof value === "string" ? value.trim() : "";
}
