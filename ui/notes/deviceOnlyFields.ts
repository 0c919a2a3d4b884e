// What only this device knows about a note: the service's meeting records carry none of it, so
// a local note replaced by the service's version hands it on.
import type { Note } from "./noteTypes";

const DEVICE_ONLY_FIELDS = [
  "participants",
  "enhanceStatus",
  "destination",
  "captureSessions",
  "meetingIntelligenceEvents",
  "meetingAgentInsights",
] as const satisfies readonly (keyof Note)[];

/** `target` with the device-only fields of `local` that it lacks, and a local "sent" status. */
export function withDeviceOnlyFields(target: Note, local: Note): Note {
  const result: Note = { ...target };
  for (const field of DEVICE_ONLY_FIELDS) {
    if (result[field] === undefined && local[field] !== undefined) Object.assign(result, { [field]: local[field] });
  }
  if (local.status === "sent") result.status = "sent";
  return result;
}
