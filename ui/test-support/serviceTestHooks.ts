// The reference service's /dev routes (only present with --test-hooks).
import type { ReferenceService } from "./referenceService";

async function dev<T>(service: ReferenceService, method: string, path: string, body?: unknown): Promise<T> {
  const response = await fetch(`${service.baseUrl}${path}`, {
    method,
    headers: { "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  if (!response.ok) throw new Error(`${method} ${path} answered ${response.status}: ${text}`);
  return JSON.parse(text) as T;
}

export interface TokenTimes {
  /** Seconds since the token was issued. */
  issuedAgo?: number;
  /** Seconds until it expires (negative: already expired). */
  expiresIn?: number;
}

/** A token for an existing user with chosen times, e.g. one the service will renew. */
export async function mintToken(service: ReferenceService, username: string, times: TokenTimes): Promise<string> {
  const { token } = await dev<{ token: string }>(service, "POST", "/dev/token", {
    username,
    issued_ago: times.issuedAgo,
    expires_in: times.expiresIn,
  });
  return token;
}

export interface ForcedAnswer {
  path: string;
  method?: string;
  status?: number;
  message?: string;
  delayMs?: number;
  /** How many requests it applies to; all until cleared when absent. */
  count?: number;
}

/** Makes the service answer matching requests with a status and message of the test's choosing. */
export async function forceAnswer(service: ReferenceService, answer: ForcedAnswer): Promise<void> {
  await dev(service, "POST", "/dev/faults", {
    path: answer.path,
    method: answer.method,
    status: answer.status,
    message: answer.message,
    delay_ms: answer.delayMs,
    count: answer.count,
  });
}

/** Requests the service has seen, by "METHOD /path". */
export async function requestCounts(service: ReferenceService): Promise<Record<string, number>> {
  const stats = await dev<{ requests: Record<string, number> }>(service, "GET", "/dev/stats");
  return stats.requests;
}

export interface SeededLine {
  track?: "mic" | "system";
  text: string;
  start_ms?: number;
  end_ms?: number;
}

export interface SeededMeeting {
  title?: string;
  note?: string;
  transcript?: SeededLine[];
  /** Whether the meeting has ended; it has unless told otherwise. */
  completed?: boolean;
}

/** A meeting of an existing user, made directly in the service's store; its id. */
export async function seedMeeting(
  service: ReferenceService,
  username: string,
  fields: SeededMeeting = {},
): Promise<string> {
  const { meeting_id } = await dev<{ meeting_id: string }>(service, "POST", "/dev/meetings", { username, ...fields });
  return meeting_id;
}
