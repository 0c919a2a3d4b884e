// "[NoteAction]" diagnostic lines of the note page's menu and title-bar actions: to the console
// and, inside the desktop shell, to the core's trace log.
import { invoke, isInsideDesktopShell } from "../platform/bridge";

export type NoteAction = "more-menu" | "export-md" | "trash" | "titlebar-copy";

function errorType(error: unknown): string {
  if (error instanceof Error) return error.name;
  return error === null ? "null" : typeof error;
}

export function formatNoteActionLine(action: NoteAction, step: string, now: Date, error?: unknown): string {
  const line = `[NoteAction][${now.toISOString()}] ${action} ${step}`;
  return error === undefined ? line : `${line} errorType=${errorType(error)}`;
}

export function traceNoteAction(action: NoteAction, step: string, error?: unknown): void {
  const line = formatNoteActionLine(action, step, new Date(), error);
  console.info(line);
  if (!isInsideDesktopShell()) return;
  invoke("capture_trace_log", { line }).catch(() => console.warn("[NoteAction] Could not persist diagnostic log"));
}
