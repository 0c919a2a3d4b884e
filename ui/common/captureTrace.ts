// "[CaptureTrace]" diagnostic lines of live transcription, sent to the desktop core's trace log.
// Access tokens are removed before a line leaves the interface.
import { invoke, isInsideDesktopShell } from "../platform/bridge";

/** What a trace line carries besides its event name, written as JSON. */
export type TraceData = Record<string, unknown>;

const QUERY_TOKEN = /(access_token(?:=|%3D))[^&\s"'\\]*/gi;
const JSON_TOKEN = /("access_token"\s*:\s*")(?:[^"\\]|\\.)*/gi;

export function redactTraceText(text: string): string {
  return text.replace(QUERY_TOKEN, "$1REDACTED").replace(JSON_TOKEN, "$1REDACTED");
}

export function formatTraceLine(event: string, data: TraceData | undefined, now: Date): string {
  const line = `[CaptureTrace][${now.toISOString()}] ${event}`;
  return redactTraceText(data === undefined ? line : `${line} ${JSON.stringify(data)}`);
}

/** Writes one trace line inside the desktop shell; elsewhere, and on failure, nothing happens. */
export function writeCaptureTrace(event: string, data?: TraceData): void {
  if (!isInsideDesktopShell()) return;
  invoke("capture_trace_log", { line: formatTraceLine(event, data, new Date()) }).catch(() => {});
}
