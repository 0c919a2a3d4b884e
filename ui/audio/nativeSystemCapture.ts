// System audio inside the desktop shell: the core's loopback capture, started with the
// router's capture generation, and the core's audio events filtered by that generation.
import { invoke, listen } from "../platform/bridge";
import { t } from "../strings/i18n";
import { errorText, isPermissionError } from "./audioErrors";
import type { AudioSourceName } from "./audioTypes";
import type { RouterCore } from "./routerCore";
import { isNativeSystemFailure, systemMessageText } from "./systemMessages";

const FALLBACK_ERRORS = /output device not found|output device is ambiguous/i;

export async function openNativeSystemAudio(
  core: RouterCore,
  deviceId: string | null,
  generation: number,
): Promise<void> {
  const outputDeviceId = deviceId && deviceId.trim() ? deviceId : null;
  try {
    await invoke("start_system_audio_capture", { outputDeviceId, captureGeneration: generation });
  } catch (error) {
    const text = errorText(error);
    if (outputDeviceId === null || !FALLBACK_ERRORS.test(text)) {
      throw new Error(text ? systemMessageText(text) : t("capture.systemShareFailed"), { cause: error });
    }
    await invoke("start_system_audio_capture", { outputDeviceId: null, captureGeneration: generation });
    core.fields.route.system = null;
    core.fields.usedDefaultFallback = true;
    core.trace("system-routing", "system-default-fallback");
    core.emitStatus("system", t("capture.audioDeviceFallback"));
    return;
  }
  core.emitStatus("system", t("capture.systemOnNative"));
}

export async function closeNativeSystemAudio(core: RouterCore): Promise<void> {
  try {
    await invoke("stop_system_audio_capture");
  } catch (error) {
    core.trace("audio-system", "stop-command-failed");
    throw error;
  }
}

interface NativeLevel {
  source?: unknown;
  level?: unknown;
}

interface NativePcm {
  samples?: unknown;
  sample_rate?: unknown;
  capture_generation?: unknown;
}

interface NativeStatus {
  source?: unknown;
  message?: unknown;
  capture_generation?: unknown;
  state?: unknown;
}

export interface NativeSystemHooks {
  /** Closes system audio on the operation chain (a native permission refusal while monitoring). */
  queueSystemClose(): void;
  cancelSystemRecovery(): void;
}

function isCurrentSystemEvent(core: RouterCore, generation: unknown): boolean {
  return core.fields.systemActive && generation === core.fields.generations.system;
}

// The desktop shell hands the samples over as a Float32Array; a plain array of numbers is the
// same block in the event's JSON form.
function pcmSamples(samples: unknown): Float32Array | null {
  if (samples instanceof Float32Array) return samples;
  return Array.isArray(samples) ? Float32Array.from(samples as number[]) : null;
}

function onSystemPcm(core: RouterCore, payload: NativePcm): void {
  const samples = pcmSamples(payload.samples);
  if (!isCurrentSystemEvent(core, payload.capture_generation) || !samples) return;
  const rate = typeof payload.sample_rate === "number" && payload.sample_rate > 0 ? payload.sample_rate : 0;
  if (rate > 0) core.fields.nativeSystemSampleRate = rate;
  core.deliver(samples, rate || 48000, "system");
}

function onStatus(core: RouterCore, hooks: NativeSystemHooks, payload: NativeStatus): void {
  const source: AudioSourceName = payload.source === "system" ? "system" : "microphone";
  if (source === "system" && !isCurrentSystemEvent(core, payload.capture_generation)) return;
  const raw = typeof payload.message === "string" ? payload.message : "";
  core.emitStatus(source, source === "system" ? systemMessageText(raw) : raw, raw);
  if (source !== "system" || !isNativeSystemFailure(raw, payload.state)) return;
  const { fields } = core;
  fields.nativeSystemFailure = { generation: fields.generations.system, message: raw };
  fields.systemActive = false;
  if (payload.state === "blocked" || isPermissionError(raw)) {
    hooks.cancelSystemRecovery();
    core.setState("system", "blocked", "permission-denied");
    if (fields.monitoring) hooks.queueSystemClose();
  } else {
    core.recover("system", "native-stream-error");
  }
}

/** Listens to the core's audio events for the life of the router. */
export async function listenToNativeAudio(core: RouterCore, hooks: NativeSystemHooks): Promise<void> {
  await Promise.all([
    listen<NativeLevel>("audio-level", (payload) => {
      if (payload.source !== "microphone") return;
      core.emitLevel("microphone", typeof payload.level === "number" ? payload.level : 0);
    }),
    listen<NativePcm>("system-audio-pcm", (payload) => onSystemPcm(core, payload)),
    listen<NativeStatus>("audio-capture-status", (payload) => onStatus(core, hooks, payload)),
  ]);
}
