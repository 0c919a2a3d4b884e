// Stops a recording after five minutes of healthy silence: every 15 s while capturing, capture is
// healthy when the browser is online, transcription is connected and every source is disabled or
// running; otherwise the healthy-since time starts again. Silence means no transcript text and
// no block with signal for five minutes while every enabled source still delivers audio.
import { AUDIO_SOURCES, type HealthSnapshot } from "../audio/audioTypes";
import type { CaptureMarks } from "./captureMarks";

export const WATCHDOG_INTERVAL_MS = 15000;
export const SILENCE_LIMIT_MS = 300000;
export const PCM_FRESH_MS = 15000;
export const SILENCE_STOP_TOAST_KEY = "capture.stoppedAfterSilence";

export interface SilenceWatchdogDeps {
  marks: CaptureMarks;
  /** True while the recording is capturing and not already stopping. */
  watching(): boolean;
  online(): boolean;
  transcriptionConnected(): boolean;
  health(): HealthSnapshot;
  now(): number;
  stopForSilence(): void;
}

function isHealthy(deps: SilenceWatchdogDeps, health: HealthSnapshot): boolean {
  if (!deps.online() || !deps.transcriptionConnected()) return false;
  return AUDIO_SOURCES.every((source) => ["disabled", "running"].includes(health[source].state));
}

/** Every enabled source runs and delivered audio lately, and none carried signal for five minutes. */
function isSilent(health: HealthSnapshot, now: number): boolean {
  const enabled = AUDIO_SOURCES.map((source) => health[source]).filter((record) => record.state !== "disabled");
  if (enabled.length === 0) return false;
  return enabled.every(
    (record) =>
      record.state === "running" &&
      record.lastPcmAt > 0 &&
      now - record.lastPcmAt <= PCM_FRESH_MS &&
      now - record.lastSignalAt >= SILENCE_LIMIT_MS,
  );
}

export function startSilenceWatchdog(deps: SilenceWatchdogDeps): () => void {
  const timer = setInterval(() => {
    if (!deps.watching()) return;
    const now = deps.now();
    const health = deps.health();
    if (!isHealthy(deps, health)) {
      deps.marks.healthySince = now;
      return;
    }
    if (now - deps.marks.healthySince < SILENCE_LIMIT_MS) return;
    if (now - deps.marks.lastSpeechAt < SILENCE_LIMIT_MS) return;
    if (isSilent(health, now)) deps.stopForSilence();
  }, WATCHDOG_INTERVAL_MS);
  return () => clearInterval(timer);
}
