// What a failure looks like to the user: its own text, unless that text is empty (the
// caller's fallback) or technical (the connection notice).
import { t } from "../strings/i18n";
import { errorText } from "./errorText";

const TECHNICAL_MARKERS = [
  "http://",
  "https://",
  "kestova api request failed",
  "kestova http client failed",
  "kestova api response read failed",
  "error sending request",
  "failed to fetch",
  "networkerror",
  "network request failed",
  "kestova_request_timeout",
  "kestova_request_unreachable",
  "operation timed out",
  "timed out",
  "traceback",
  "exception",
];

export function isTechnicalText(text: string): boolean {
  const lower = text.toLowerCase();
  return lower === "load failed" || TECHNICAL_MARKERS.some((marker) => lower.includes(marker));
}

export function userFacingError(error: unknown, fallback: string): string {
  const text = errorText(error);
  if (!text) return fallback;
  return isTechnicalText(text) ? t("common.checkNetworkRetry") : text;
}
