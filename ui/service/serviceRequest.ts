// Fetch-style calls to the meeting service. The caller's time-out only applies inside the
// desktop shell (note generation passes 300 s); the web view's fetch has none.
import { isInsideDesktopShell } from "../platform/bridge";
import { sendThroughShell } from "./shellTransport";
import { applyRenewedToken } from "./tokenRenewal";

export interface ServiceRequest {
  url: string;
  method?: string;
  headers?: Record<string, string>;
  body?: string;
  timeoutSecs?: number;
}

export async function serviceRequest(request: ServiceRequest): Promise<Response> {
  const method = (request.method ?? "GET").toUpperCase();
  const headers = { ...request.headers };
  const response = isInsideDesktopShell()
    ? await sendThroughShell({
        url: request.url,
        method,
        headers,
        body: request.body,
        timeoutSecs: request.timeoutSecs,
      })
    : await fetch(request.url, { method, headers, body: request.body });
  applyRenewedToken(response);
  return response;
}
