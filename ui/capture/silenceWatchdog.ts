// Stops a recording after five minutes of healthy silence: every 15 s while capturing, capture is
// healthy when the browser is online, transcription is connected and every source is disabled or
// running; otherwise the healthy-since time starts again. Silence means no transcript text and
// no block with signal for five minutes while every enabled source still delivers audio; the
// rule itself is `isSilentLongEnough`.
import { AUDIO_SOURCES, type HealthSnapshot } from "../audio/audioTypes";
import { isSilentLongEnough } from "../audio/silenceTest";
import type { CaptureMarks } from "./captureMarks";

export const WATCHDOG_INTERVAL_MS = 15000;
export const SILENCE_LIMIT_MS = 300000;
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

export function startSilenceWatchdog(deps: SilenceWatchdogDeps): () => void {
  const timer = setInterval(() => {
    if (!deps.watching()) return;
    const now = deps.now();
    const health = deps.health();
    if (!isHealthy(deps, health)) {
      deps.marks.healthySince = now;
      return;
    }
    const silent = isSilentLongEnough({
      now,
      idleMs: SILENCE_LIMIT_MS,
      lastTranscriptAt: deps.marks.lastSpeechAt,
      healthySince: deps.marks.healthySince,
      online: deps.online(),
      health,
    });
    if (silent) deps.stopForSilence();
  }, WATCHDOG_INTERVAL_MS);
  return () => clearInterval(timer);
}
