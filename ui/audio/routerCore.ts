// The state one audio router shares between its parts: what the caller asked for, the session
// and generation numbers that invalidate stale work, the open captures, and the outlets to the
// router's listeners. Each part reads and changes it only through the router that owns it.
import type { AudioPlatform } from "./audioPlatform";
import type { AudioSourceName, HealthReason, PerSource, RecoveryReason, SourceState } from "./audioTypes";
import { emptyCapture, type StreamCapture } from "./captureGraph";
import type { AudioTrace, HealthBook } from "./sourceHealth";
import { abortError, OPERATION_CANCELLED } from "./audioErrors";

export interface NativeSystemFailure {
  generation: number;
  message: string;
}

export interface RouterFields {
  enabled: PerSource<boolean>;
  route: PerSource<string | null>;
  generations: PerSource<number>;
  session: number;
  micActive: boolean;
  systemActive: boolean;
  nativeSystemFailure: NativeSystemFailure | null;
  nativeSystemSampleRate: number;
  usedDefaultFallback: boolean;
  monitoring: boolean;
}

export interface RouterCore {
  fields: RouterFields;
  captures: PerSource<StreamCapture>;
  health: HealthBook;
  platform: AudioPlatform;
  now(): number;
  trace: AudioTrace;
  setState(source: AudioSourceName, state: SourceState, reason?: HealthReason): void;
  emitLevel(source: AudioSourceName, level: number): void;
  emitStatus(source: AudioSourceName, message: string, rawMessage?: string): void;
  deliver(samples: Float32Array, sampleRate: number, source: AudioSourceName): void;
  recover(source: AudioSourceName, reason: RecoveryReason): void;
}

export function initialFields(random: () => number): RouterFields {
  return {
    enabled: { microphone: false, system: false },
    route: { microphone: null, system: null },
    generations: { microphone: 0, system: Math.floor(random() * 1e9) * 1000 },
    session: 0,
    micActive: false,
    systemActive: false,
    nativeSystemFailure: null,
    nativeSystemSampleRate: 48000,
    usedDefaultFallback: false,
    monitoring: false,
  };
}

export function emptyCaptures(): PerSource<StreamCapture> {
  return { microphone: emptyCapture(), system: emptyCapture() };
}

export function checkSession(core: RouterCore, session: number): void {
  if (core.fields.session !== session) throw abortError(OPERATION_CANCELLED);
}

export function isActive(core: RouterCore, source: AudioSourceName): boolean {
  return source === "microphone" ? core.fields.micActive : core.fields.systemActive;
}

export function setActive(core: RouterCore, source: AudioSourceName, active: boolean): void {
  if (source === "microphone") core.fields.micActive = active;
  else core.fields.systemActive = active;
}
