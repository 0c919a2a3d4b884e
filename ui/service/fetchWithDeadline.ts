// The web view's own fetch, given up after a deadline (used outside the desktop shell).
import { API_BASE_SETTING } from "./configurationErrors";

export const AUTH_REQUEST_DEADLINE_MS = 300_000;

export async function fetchWithDeadline(
  url: string,
  init: RequestInit,
  deadlineMs = AUTH_REQUEST_DEADLINE_MS,
): Promise<Response> {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), deadlineMs);
  try {
    return await fetch(url, { ...init, signal: controller.signal });
  } catch (error) {
    if (controller.signal.aborted) {
      throw new Error(`Kestova API timed out (300s). Check ${API_BASE_SETTING} and that the service is reachable.`, {
        cause: error,
      });
    }
    throw error;
  } finally {
    clearTimeout(timer);
  }
}
