// The audio source router: the window's one owner of the microphone and the computer's sound.
// It opens the sources the caller asks for, hands their blocks, levels, status texts and health
// to its listeners, and repairs sources that stop. All work runs on one operation chain;
// the session number and the per-source generations make stale work and stale events harmless.
import { isInsideDesktopShell } from "../platform/bridge";
import { t } from "../strings/i18n";
import { abortError, isPermissionError, SOURCE_CANCELLED, SOURCE_DISABLED } from "./audioErrors";
import { pageAudioPlatform, type AudioPlatform } from "./audioPlatform";
import {
  AUDIO_SOURCES,
  type AddSystemCaptureOptions,
  type AudioSourceName,
  type HealthSnapshot,
  type LevelEvent,
  type ManualRoute,
  type PcmListener,
  type StartOptions,
  type StartResult,
  type StatusEvent,
} from "./audioTypes";
import { stopTracks, tearDownCapture } from "./captureGraph";
import { openDisplayAudio } from "./displayCapture";
import { openMicrophone } from "./microphoneCapture";
import { closeNativeSystemAudio, listenToNativeAudio, openNativeSystemAudio } from "./nativeSystemCapture";
import { blockRms, levelOfRms } from "./pcmLevel";
import { checkSession, emptyCaptures, initialFields, isActive, setActive, type RouterCore } from "./routerCore";
import { createOperationChain } from "../common/operationChain";
import { createHealthBook, type AudioTrace } from "./sourceHealth";
import { createSourceMonitoring } from "./sourceMonitoring";
import { createSourceRecovery } from "./sourceRecovery";
import { writeAudioTrace } from "./audioTrace";

export interface AudioRouter {
  start(options: StartOptions): Promise<StartResult>;
  stop(): Promise<void>;
  cancelPendingOperations(): void;
  addSystemCapture(options?: AddSystemCaptureOptions): Promise<void>;
  stopSystemCaptureOnly(): Promise<void>;
  setMicrophoneEnabled(enabled: boolean, inputDeviceId?: string | null): Promise<void>;
  retryFailedSources(source?: AudioSourceName): void;
  getHealth(): HealthSnapshot;
  getSessionId(): number;
  hasRequestedSources(): boolean;
  isSourceRequested(source: AudioSourceName): boolean;
  isSystemCaptureActive(): boolean;
  getMicrophoneSampleRate(): number;
  getSystemSampleRate(): number;
  getMicrophoneStream(): MediaStream | null;
  onLevel(listener: (event: LevelEvent) => void): () => void;
  onStatus(listener: (event: StatusEvent) => void): () => void;
  onPcmData(listener: PcmListener): () => void;
  onHealth(listener: (health: HealthSnapshot) => void): () => void;
}

export interface AudioRouterDependencies {
  platform: AudioPlatform;
  /** The route the stored device preferences ask for, or null when they name no device. */
  manualRoute(): Promise<ManualRoute | null>;
  now(): number;
  random(): number;
  trace: AudioTrace;
}

function listenerSet<T extends unknown[]>() {
  const listeners = new Set<(...args: T) => void>();
  return {
    add(listener: (...args: T) => void): () => void {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    send(...args: T): void {
      for (const listener of [...listeners]) listener(...args);
    },
  };
}

const DEFAULT_RATE = 48000;

export function createAudioRouter(overrides: Partial<AudioRouterDependencies> = {}): AudioRouter {
  const deps: AudioRouterDependencies = {
    platform: overrides.platform ?? pageAudioPlatform(),
    manualRoute: overrides.manualRoute ?? (async () => null),
    now: overrides.now ?? Date.now,
    random: overrides.random ?? Math.random,
    trace: overrides.trace ?? writeAudioTrace,
  };
  const levelListeners = listenerSet<[LevelEvent]>();
  const statusListeners = listenerSet<[StatusEvent]>();
  const pcmListeners = listenerSet<Parameters<PcmListener>>();
  const healthListeners = listenerSet<[HealthSnapshot]>();
  const chain = createOperationChain();
  const fields = initialFields(deps.random);

  const core: RouterCore = {
    fields,
    captures: emptyCaptures(),
    health: createHealthBook(deps.now, deps.trace, (health) => healthListeners.send(health)),
    platform: deps.platform,
    now: deps.now,
    trace: deps.trace,
    setState: (source, state, reason) => core.health.setState(source, state, reason),
    emitLevel: (source, level) => levelListeners.send({ source, level }),
    emitStatus: (source, message, rawMessage = message) => statusListeners.send({ source, message, rawMessage }),
    deliver(samples, sampleRate, source) {
      const rms = blockRms(samples);
      core.health.noteBlock(source, samples.length, sampleRate, rms);
      levelListeners.send({ source, level: levelOfRms(rms) });
      pcmListeners.send(samples, sampleRate, source);
    },
    recover: (source, reason) => recovery.recover(source, reason),
  };

  const recovery = createSourceRecovery(core, {
    attempt: (source, session) =>
      chain.run(async () => {
        if (fields.session !== session || !fields.enabled[source]) return "skipped" as const;
        try {
          await closeSource(source);
          await startSource(source, session);
          return "reopened" as const;
        } catch (failure) {
          await closeSource(source).catch(() => {});
          return { failure };
        }
      }),
  });
  const monitoring = createSourceMonitoring(core, deps.manualRoute);

  let nativeListening: Promise<void> | null = null;
  function ensureNativeListeners(): Promise<void> {
    if (!isInsideDesktopShell()) return Promise.resolve();
    nativeListening ??= listenToNativeAudio(core, {
      queueSystemClose: () => void chain.run(() => closeSource("system")).catch(() => {}),
      cancelSystemRecovery: () => recovery.cancel("system"),
    });
    return nativeListening;
  }

  async function closeSource(source: AudioSourceName): Promise<void> {
    fields.generations[source] += 1;
    setActive(core, source, false);
    if (source === "system" && isInsideDesktopShell()) {
      await closeNativeSystemAudio(core);
      return;
    }
    tearDownCapture(deps.platform, core.captures[source]);
  }

  async function closeBoth(): Promise<void> {
    const results = await Promise.allSettled(AUDIO_SOURCES.map((source) => closeSource(source)));
    const failed = results.find((result) => result.status === "rejected");
    if (failed) throw failed.reason;
  }

  async function openSource(source: AudioSourceName, session: number, generation: number): Promise<void> {
    if (source === "microphone") {
      await openMicrophone(core, fields.route.microphone, session, generation);
      return;
    }
    fields.nativeSystemFailure = null;
    if (isInsideDesktopShell()) {
      await ensureNativeListeners();
      await openNativeSystemAudio(core, fields.route.system, generation);
    } else {
      await openDisplayAudio(core, session, generation);
    }
    const failure = fields.nativeSystemFailure as { generation: number; message: string } | null;
    if (failure && failure.generation === generation) throw new Error(failure.message);
  }

  async function startSource(source: AudioSourceName, session: number): Promise<void> {
    checkSession(core, session);
    if (!fields.enabled[source]) throw abortError(SOURCE_DISABLED);
    fields.generations[source] += 1;
    const generation = fields.generations[source];
    const record = core.health.record(source);
    record.generation = generation;
    if (recovery.isRecovering(source)) core.setState(source, "recovering", record.reason);
    else core.setState(source, "starting");
    setActive(core, source, true);
    await openSource(source, session, generation);
    if (fields.session !== session || fields.generations[source] !== generation || !fields.enabled[source]) {
      await closeSource(source);
      throw abortError(SOURCE_CANCELLED);
    }
    core.setState(source, "running");
  }

  /** Marks a source that could not be started, unless its work was superseded. */
  function markStartFailure(source: AudioSourceName, session: number, error: unknown): void {
    if (fields.session !== session || !fields.enabled[source]) return;
    core.setState(source, isPermissionError(error) ? "blocked" : "failed", "start-failed");
  }

  function cancelPendingOperations(): void {
    fields.session += 1;
    fields.enabled = { microphone: false, system: false };
    for (const source of AUDIO_SOURCES) fields.generations[source] += 1;
    fields.micActive = false;
    fields.systemActive = false;
    monitoring.stop();
    recovery.cancelAll();
    stopTracks(core.captures.microphone.stream);
  }

  async function start(options: StartOptions): Promise<StartResult> {
    cancelPendingOperations();
    const session = fields.session;
    fields.enabled = { microphone: Boolean(options.captureMicrophone), system: Boolean(options.captureSystem) };
    fields.route = { microphone: options.inputDeviceId ?? null, system: options.outputDeviceId ?? null };
    return chain.run(async () => {
      let starting: AudioSourceName | null = null;
      try {
        await closeBoth();
        checkSession(core, session);
        fields.usedDefaultFallback = false;
        core.health.reset();
        if (!fields.enabled.microphone && !fields.enabled.system) throw new Error(t("capture.noAudioSources"));
        await ensureNativeListeners();
        checkSession(core, session);
        for (const source of AUDIO_SOURCES) {
          if (!fields.enabled[source]) continue;
          starting = source;
          await startSource(source, session);
        }
        starting = null;
        checkSession(core, session);
        await monitoring.start(session);
        return {
          micStarted: fields.micActive,
          systemStarted: fields.systemActive,
          warnings: fields.usedDefaultFallback ? [t("capture.audioDeviceFallback")] : [],
        };
      } catch (error) {
        await closeBoth().catch(() => {});
        if (fields.session === session && starting !== null && fields.enabled[starting]) {
          fields.monitoring = false;
          core.setState(starting, isPermissionError(error) ? "blocked" : "failed", "start-failed");
          const other = starting === "microphone" ? "system" : "microphone";
          core.setState(other, "disabled", "start-failed");
        }
        throw error;
      }
    });
  }

  // Work queued before the stop belongs to the capture being stopped, so it is cancelled too.
  async function stop(): Promise<void> {
    cancelPendingOperations();
    return chain.run(async () => {
      try {
        await closeBoth();
      } finally {
        for (const source of AUDIO_SOURCES) core.setState(source, "disabled");
      }
    });
  }

  async function addSystemCapture(options: AddSystemCaptureOptions = {}): Promise<void> {
    const session = fields.session;
    fields.enabled.system = true;
    fields.route.system = options.outputDeviceId ?? null;
    return chain.run(async () => {
      checkSession(core, session);
      if (!fields.enabled.system || (fields.systemActive && !options.forcePrompt)) return;
      try {
        await closeSource("system");
        await startSource("system", session);
      } catch (error) {
        await closeSource("system").catch(() => {});
        markStartFailure("system", session, error);
        throw error;
      }
    });
  }

  async function stopSystemCaptureOnly(): Promise<void> {
    fields.enabled.system = false;
    fields.generations.system += 1;
    recovery.cancel("system");
    return chain.run(async () => {
      try {
        await closeSource("system");
      } finally {
        core.setState("system", "disabled");
      }
    });
  }

  async function setMicrophoneEnabled(enabled: boolean, inputDeviceId: string | null = null): Promise<void> {
    const session = fields.session;
    fields.enabled.microphone = enabled;
    fields.route.microphone = inputDeviceId;
    if (!enabled) {
      fields.generations.microphone += 1;
      recovery.cancel("microphone");
      stopTracks(core.captures.microphone.stream);
    }
    return chain.run(async () => {
      checkSession(core, session);
      await closeSource("microphone");
      if (!fields.enabled.microphone) {
        core.setState("microphone", "disabled");
        return;
      }
      try {
        await startSource("microphone", session);
      } catch (error) {
        await closeSource("microphone").catch(() => {});
        markStartFailure("microphone", session, error);
        throw error;
      }
    });
  }

  function retryFailedSources(source?: AudioSourceName): void {
    for (const candidate of source ? [source] : AUDIO_SOURCES) {
      const state = core.health.record(candidate).state;
      if (fields.enabled[candidate] && (state === "failed" || state === "blocked"))
        recovery.recover(candidate, "user-retry");
    }
  }

  return {
    start,
    stop,
    cancelPendingOperations,
    addSystemCapture,
    stopSystemCaptureOnly,
    setMicrophoneEnabled,
    retryFailedSources,
    getHealth: () => core.health.snapshot(),
    getSessionId: () => fields.session,
    hasRequestedSources: () => fields.enabled.microphone || fields.enabled.system,
    isSourceRequested: (source) => fields.enabled[source],
    isSystemCaptureActive: () => isActive(core, "system"),
    getMicrophoneSampleRate: () => core.captures.microphone.context?.sampleRate ?? DEFAULT_RATE,
    getSystemSampleRate: () =>
      isInsideDesktopShell() && fields.systemActive
        ? fields.nativeSystemSampleRate
        : (core.captures.system.context?.sampleRate ?? DEFAULT_RATE),
    getMicrophoneStream: () => core.captures.microphone.stream,
    onLevel: levelListeners.add,
    onStatus: statusListeners.add,
    onPcmData: pcmListeners.add,
    onHealth: healthListeners.add,
  };
}
