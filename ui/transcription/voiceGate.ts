// The voice gate of the uplink: a block loud enough for its track opens the gate for 1.5 s;
// quiet blocks pass only while it is open and never hold it open longer.
import type { TrackName } from "./transcriptTypes";

export const GATE_HOLD_MS = 1500;

const SYSTEM_THRESHOLD = 0.0015;
/** With system audio wanted the microphone also hears the speakers, so it needs a louder voice. */
const MIC_THRESHOLD_WITH_SYSTEM = 0.022;
const MIC_THRESHOLD = 0.008;

export function gateThreshold(track: TrackName, captureSystemAudio: boolean): number {
  if (track === "system") return SYSTEM_THRESHOLD;
  return captureSystemAudio ? MIC_THRESHOLD_WITH_SYSTEM : MIC_THRESHOLD;
}

/** Root mean square of the samples; 0 for an empty block. */
export function rms(samples: Float32Array): number {
  if (samples.length === 0) return 0;
  let sum = 0;
  for (let i = 0; i < samples.length; i += 1) sum += samples[i] * samples[i];
  return Math.sqrt(sum / samples.length);
}

export interface GateVerdict {
  passes: boolean;
  /** When the gate closes after this block. */
  openUntilMs: number;
}

export function voiceGate(level: number, threshold: number, openUntilMs: number, nowMs: number): GateVerdict {
  if (level >= threshold) return { passes: true, openUntilMs: nowMs + GATE_HOLD_MS };
  return { passes: nowMs < openUntilMs, openUntilMs };
}
