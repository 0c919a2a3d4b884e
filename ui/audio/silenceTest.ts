// Whether a recording has heard nothing worth transcribing for long enough to stop by itself.
import { AUDIO_SOURCES, type HealthSnapshot } from "./audioTypes";

const PCM_FRESH_MS = 15000;

export interface SilenceInputs {
  now: number;
  idleMs: number;
  lastTranscriptAt: number;
  /** Since when every source has been healthy, or null. */
  healthySince: number | null;
  online: boolean;
  health: HealthSnapshot;
}

export function isSilentLongEnough({
  now,
  idleMs,
  lastTranscriptAt,
  healthySince,
  online,
  health,
}: SilenceInputs): boolean {
  if (!online || healthySince === null) return false;
  if (now - healthySince < idleMs || now - lastTranscriptAt < idleMs) return false;
  const live = AUDIO_SOURCES.map((source) => health[source]).filter((record) => record.state !== "disabled");
  if (live.length === 0) return false;
  return live.every(
    (record) =>
      record.state === "running" &&
      record.lastPcmAt > 0 &&
      now - record.lastPcmAt < PCM_FRESH_MS &&
      (record.lastSignalAt === 0 || now - record.lastSignalAt >= idleMs),
  );
}
