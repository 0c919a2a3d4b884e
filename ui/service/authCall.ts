// One call to a sign-in, token or profile endpoint: JSON in, the envelope's data out.
import { authRequest, type AuthRequestInit } from "./authRequest";
import { readAuthEnvelope } from "./authEnvelope";
import { serviceUrl } from "./serviceUrl";

export interface AuthCall {
  base: string;
  path: string;
  method?: "GET" | "POST";
  query?: Record<string, string | undefined>;
  body?: unknown;
  /** Sent as "Authorization: Bearer …". */
  token?: string;
  /** Asks the web view not to answer from its cache. */
  noCache?: boolean;
}

export function authCallRequest(call: AuthCall): { url: string; init: AuthRequestInit } {
  const headers: Record<string, string> = { Accept: "application/json" };
  if (call.body !== undefined) headers["Content-Type"] = "application/json";
  if (call.token) headers.Authorization = `Bearer ${call.token}`;
  const init: AuthRequestInit = { method: call.method ?? "GET", headers };
  if (call.body !== undefined) init.body = JSON.stringify(call.body);
  if (call.noCache) init.cache = "no-store";
  return { url: serviceUrl(call.base, call.path, call.query), init };
}

export async function callAuthEndpoint<T>(call: AuthCall): Promise<T> {
  const { url, init } = authCallRequest(call);
  return readAuthEnvelope<T>(await authRequest(url, init));
}
