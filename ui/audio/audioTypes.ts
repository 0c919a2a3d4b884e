// The vocabulary of the audio source router: source names, per-source health, and what its
// listeners receive.

export type AudioSourceName = "microphone" | "system";
export const AUDIO_SOURCES: readonly AudioSourceName[] = ["microphone", "system"];

export type PerSource<T> = Record<AudioSourceName, T>;

export function perSource<T>(make: (source: AudioSourceName) => T): PerSource<T> {
  return { microphone: make("microphone"), system: make("system") };
}

export type SourceState = "disabled" | "starting" | "running" | "recovering" | "failed" | "blocked";

export type RecoveryReason =
  | "native-stream-error"
  | "track-ended"
  | "context-suspended"
  | "pcm-stalled"
  | "resume-after-gap"
  | "default-device-changed"
  | "device-removed-fallback"
  | "preference-changed"
  | "user-retry";

export type HealthReason = "start-failed" | "permission-denied" | "recovery-exhausted" | RecoveryReason;

export interface SourceHealth {
  state: SourceState;
  reason?: HealthReason;
  /** Wall-clock milliseconds of the last PCM block, 0 = none. */
  lastPcmAt: number;
  /** Time of the last block whose RMS exceeded the signal threshold, 0 = none. */
  lastSignalAt: number;
  samples: number;
  sampleRate: number;
  generation: number;
  /** Time the source last became running, 0 = never. */
  startedAt: number;
  /** Start of the current outage, or null. */
  gapStartedAt: number | null;
}

export type HealthSnapshot = PerSource<SourceHealth>;

export interface LevelEvent {
  source: AudioSourceName;
  level: number;
}

export interface StatusEvent {
  source: AudioSourceName;
  /** The text to display. */
  message: string;
  /** The text as it came, before mapping to a display text. */
  rawMessage: string;
}

/** One block of one source: float samples in −1..1, one channel, at `sampleRate` Hz. */
export type PcmListener = (samples: Float32Array, sampleRate: number, source: AudioSourceName) => void;

export interface StartOptions {
  captureMicrophone: boolean;
  captureSystem: boolean;
  inputDeviceId?: string | null;
  outputDeviceId?: string | null;
}

export interface StartResult {
  micStarted: boolean;
  systemStarted: boolean;
  warnings: string[];
}

export interface AddSystemCaptureOptions {
  forcePrompt?: boolean;
  outputDeviceId?: string | null;
}

/** A route that the stored device preferences ask for; null fields follow the system default. */
export interface ManualRoute {
  inputDeviceId: string | null;
  outputDeviceId: string | null;
}
