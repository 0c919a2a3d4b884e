// A stand-in for the desktop shell whose `kestova_api_request` performs the request against a
// real server, answering the way the core's proxy does: status, body and at most
// "X-New-Token"; a transport failure rejects with "KESTOVA_REQUEST_UNREACHABLE". Every
// request record it receives is kept for inspection.
import type { KestovaShell } from "../platform/bridge";

export interface ProxyRequestRecord {
  url: string;
  method?: string;
  body?: string | null;
  headers?: Record<string, string>;
  timeoutSecs?: number | null;
}

export interface ServiceBackedShell {
  shell: KestovaShell;
  requests: ProxyRequestRecord[];
}

async function proxy(request: ProxyRequestRecord) {
  const headers = new Headers(request.headers ?? {});
  const body = request.body ?? undefined;
  if (body) headers.append("Content-Type", "application/json");
  let response: Response;
  let text: string;
  try {
    response = await fetch(request.url.trim(), {
      method: (request.method ?? "GET").toUpperCase(),
      headers,
      body: body || undefined,
    });
    text = await response.text();
  } catch {
    throw "KESTOVA_REQUEST_UNREACHABLE";
  }
  const renewed = response.headers.get("x-new-token");
  return { status: response.status, body: text, ...(renewed !== null ? { headers: { "X-New-Token": renewed } } : {}) };
}

export function serviceBackedShell(config: KestovaShell["config"] = {}): ServiceBackedShell {
  const requests: ProxyRequestRecord[] = [];
  const shell = {
    config,
    invoke: async (command: string, args?: Record<string, unknown>) => {
      if (command !== "kestova_api_request") throw `Unknown command: ${command}`;
      const request = args?.request as ProxyRequestRecord;
      requests.push(request);
      return proxy(request);
    },
  } as KestovaShell;
  return { shell, requests };
}
