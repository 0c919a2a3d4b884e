// Service calls made through the core's request proxy (`kestova_api_request`) inside the
// desktop shell. The proxy answers with status, body and at most the renewed-token header;
// transport failures reject with the core's text ("KESTOVA_REQUEST_TIMEOUT", …) unchanged.
import { invoke } from "../platform/bridge";
import { RENEWED_TOKEN_HEADER } from "./tokenRenewal";

export interface ProxiedRequest {
  url: string;
  method: string;
  headers: Record<string, string>;
  body?: string;
  timeoutSecs?: number;
}

interface ProxiedResponse {
  status: number;
  body: string;
  headers?: Record<string, string>;
}

// Statuses whose fetch-style response must not carry a body.
const NULL_BODY_STATUSES = new Set([101, 103, 204, 205, 304]);

/** Header names lower-cased, as the proxy expects them. */
export function plainHeaders(headers: HeadersInit | undefined): Record<string, string> {
  const out: Record<string, string> = {};
  new Headers(headers).forEach((value, name) => {
    out[name] = value;
  });
  return out;
}

export async function sendThroughShell(request: ProxiedRequest): Promise<Response> {
  const payload: Record<string, unknown> = { url: request.url, method: request.method, headers: request.headers };
  if (request.body !== undefined) payload.body = request.body;
  if (request.timeoutSecs !== undefined) payload.timeoutSecs = request.timeoutSecs;
  const result = await invoke<ProxiedResponse>("kestova_api_request", { request: payload });
  const headers = new Headers({ "Content-Type": "application/json" });
  const renewed = result.headers?.[RENEWED_TOKEN_HEADER];
  if (renewed !== undefined) headers.set(RENEWED_TOKEN_HEADER, renewed);
  const body = NULL_BODY_STATUSES.has(result.status) ? null : result.body;
  return new Response(body, { status: result.status, headers });
}
