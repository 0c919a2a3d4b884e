// Watches running sources for trouble: device and default changes, stored route preferences,
// a computer that slept, a suspended audio context, a microphone that went quiet. Every
// finding becomes a recovery of the source concerned.
import {
  getDefaultAudioDevices,
  listAudioDevices,
  subscribeDefaultAudioDevices,
  type DefaultDevices,
} from "./audioDevices";
import { AUDIO_PREFERENCE_CHANGED_EVENT, AUDIO_PREFERENCES_KEY } from "./audioPreferences";
import { AUDIO_SOURCES, type ManualRoute } from "./audioTypes";
import { checkSession, type RouterCore } from "./routerCore";
import { newestActivity } from "./sourceHealth";

export const MONITOR_TICK_MS = 2000;
const SLEEP_GAP_MS = 60000;
const RESUME_STALE_MS = 30000;
const MIC_STALL_MS = 15000;
const HEALTH_TRACE_EVERY_MS = 30000;

export interface SourceMonitoring {
  /** Starts watching; throws an AbortError when the session changed meanwhile. */
  start(session: number): Promise<void>;
  stop(): void;
}

export function createSourceMonitoring(
  core: RouterCore,
  manualRoute: () => Promise<ManualRoute | null>,
): SourceMonitoring {
  const { fields } = core;
  let snapshot: DefaultDevices | null = null;
  let deviceCheck: Promise<void> | null = null;
  let preferenceCheckNumber = 0;
  let removeAll: (() => void) | null = null;

  async function checkDevices(): Promise<void> {
    const session = fields.session;
    const media = core.platform.mediaDevices();
    const [defaults, list, mediaDevices] = await Promise.all([
      getDefaultAudioDevices(),
      listAudioDevices(),
      media?.enumerateDevices ? media.enumerateDevices() : Promise.resolve([] as MediaDeviceInfo[]),
    ]);
    if (session !== fields.session || !fields.monitoring || defaults.available === false) return;
    const previous = snapshot;
    snapshot = defaults;
    for (const source of AUDIO_SOURCES) {
      if (!fields.enabled[source]) continue;
      const requested = fields.route[source];
      if (requested) {
        const gone =
          source === "microphone"
            ? !mediaDevices.some((device) => device.kind === "audioinput" && device.deviceId === requested)
            : list.available !== false &&
              !list.devices.some((device) => device.direction === "output" && device.id === requested);
        if (gone) {
          fields.route[source] = null;
          fields.usedDefaultFallback = true;
          core.recover(source, "device-removed-fallback");
        }
      } else if (previous) {
        const side = source === "microphone" ? "input" : "output";
        if (JSON.stringify(previous[side]) !== JSON.stringify(defaults[side]))
          core.recover(source, "default-device-changed");
      }
    }
  }

  function runDeviceCheck(): Promise<void> {
    deviceCheck ??= checkDevices()
      .catch(() => core.trace("audio-routing", "device-check-failed"))
      .finally(() => {
        deviceCheck = null;
      });
    return deviceCheck;
  }

  async function checkPreferences(): Promise<void> {
    const number = ++preferenceCheckNumber;
    const session = fields.session;
    let manual: ManualRoute | null;
    try {
      manual = await manualRoute();
    } catch {
      core.trace("audio-routing", "preference-change-failed");
      return;
    }
    if (number !== preferenceCheckNumber || session !== fields.session || !fields.monitoring) return;
    const wanted = { microphone: manual?.inputDeviceId ?? null, system: manual?.outputDeviceId ?? null };
    for (const source of AUDIO_SOURCES) {
      if (wanted[source] === fields.route[source]) continue;
      fields.route[source] = wanted[source];
      core.recover(source, "preference-changed");
    }
  }

  function tick(state: { lastTick: number; lastHealthTrace: number }): void {
    const now = core.now();
    const slept = now - state.lastTick > SLEEP_GAP_MS;
    state.lastTick = now;
    if (slept) {
      for (const source of AUDIO_SOURCES) {
        if (now - newestActivity(core.health.record(source)) > RESUME_STALE_MS)
          core.recover(source, "resume-after-gap");
      }
    }
    if (fields.micActive && core.captures.microphone.context?.state === "suspended") {
      core.recover("microphone", "context-suspended");
    } else if (fields.micActive && now - newestActivity(core.health.record("microphone")) > MIC_STALL_MS) {
      core.recover("microphone", "pcm-stalled");
    }
    if (fields.systemActive && core.captures.system.context?.state === "suspended") {
      core.recover("system", "context-suspended");
    }
    if (now - state.lastHealthTrace >= HEALTH_TRACE_EVERY_MS) {
      state.lastHealthTrace = now;
      core.trace("audio-health", JSON.stringify(core.health.snapshot()));
    }
    void runDeviceCheck();
  }

  function listenAll(): () => void {
    const removers: Array<() => void> = [];
    let stopped = false;
    const on = (target: EventTarget | undefined, type: string, handler: (event: Event) => void) => {
      if (!target) return;
      target.addEventListener(type, handler);
      removers.push(() => target.removeEventListener(type, handler));
    };
    const deviceHandler = () => void runDeviceCheck();
    const preferenceHandler = () => void checkPreferences();
    on(core.platform.mediaDevices(), "devicechange", deviceHandler);
    on(core.platform.events, "focus", deviceHandler);
    on(core.platform.events, AUDIO_PREFERENCE_CHANGED_EVENT, preferenceHandler);
    on(core.platform.events, "storage", (event) => {
      if ((event as StorageEvent).key === AUDIO_PREFERENCES_KEY) preferenceHandler();
    });
    void subscribeDefaultAudioDevices(deviceHandler).then((unlisten) => {
      if (stopped) unlisten();
      else removers.push(unlisten);
    });
    const ticks = { lastTick: core.now(), lastHealthTrace: core.now() };
    const timer = setInterval(() => tick(ticks), MONITOR_TICK_MS);
    removers.push(() => clearInterval(timer));
    return () => {
      stopped = true;
      for (const remove of removers.splice(0)) remove();
    };
  }

  return {
    async start(session) {
      const defaults = await getDefaultAudioDevices();
      snapshot = defaults.available === false ? null : defaults;
      checkSession(core, session);
      fields.monitoring = true;
      const remove = listenAll();
      if (fields.session !== session) {
        remove();
        checkSession(core, session);
      }
      removeAll = remove;
      if (fields.nativeSystemFailure && fields.enabled.system) core.recover("system", "native-stream-error");
    },
    stop() {
      fields.monitoring = false;
      removeAll?.();
      removeAll = null;
      deviceCheck = null;
    },
  };
}
