// Fetch-style calls to the sign-in, token and profile endpoints, over the core's proxy inside
// the desktop shell and the web view's fetch elsewhere.
import { isInsideDesktopShell } from "../platform/bridge";
import { fetchWithDeadline } from "./fetchWithDeadline";
import { plainHeaders, sendThroughShell } from "./shellTransport";
import { applyRenewedToken } from "./tokenRenewal";

export interface AuthRequestInit {
  method?: string;
  headers?: HeadersInit;
  body?: string | null;
  cache?: RequestCache;
}

export async function authRequest(url: string, init: AuthRequestInit = {}): Promise<Response> {
  const response = isInsideDesktopShell()
    ? await sendThroughShell({
        url,
        method: (init.method ?? "GET").toUpperCase(),
        headers: plainHeaders(init.headers),
        body: init.body ?? undefined,
      })
    : await fetchWithDeadline(url, init);
  applyRenewedToken(response);
  return response;
}
