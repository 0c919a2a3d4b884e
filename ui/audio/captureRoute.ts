// The capture route: which microphone and which output a capture starts on, from the stored
// device choice, falling back to the system defaults for devices that are gone. The last route
// is kept until the preferences change or the set of conference devices does.
import type { AudioDeviceRecord, DefaultDevices, DeviceList } from "./audioDevices";
import { AUDIO_PREFERENCE_CHANGED_EVENT, type AudioPreferences } from "./audioPreferences";
import type { AudioSourceName, ManualRoute } from "./audioTypes";
import { isConferenceDevice } from "./conferenceDevices";
import { roomSuggestion } from "./roomSuggestion";
import { webviewMicrophoneFor } from "./webviewMicrophone";

export type CaptureRouteSource = "manual" | "default" | "computer";

export interface CaptureRoute {
  inputDeviceId: string | null;
  outputDeviceId: string | null;
  source: CaptureRouteSource;
  /** Sources whose chosen device was not found, so that the default is used. */
  fallbackSources?: AudioSourceName[];
}

export type WebviewDevice = Pick<MediaDeviceInfo, "deviceId" | "kind" | "label">;

export interface CaptureRouteDependencies {
  readPreferences(): AudioPreferences;
  listDevices(): Promise<DeviceList>;
  defaultDevices(): Promise<DefaultDevices>;
  webviewDevices(): Promise<WebviewDevice[]>;
  insideShell(): boolean;
  /** Tells the user that conference hardware is connected but not in use. */
  suggestRoomAudio(): void;
  /** Where the preference change event arrives. */
  events: EventTarget;
}

export interface CaptureRoutes {
  /** The route for a capture that starts now. */
  resolve(): Promise<CaptureRoute>;
  /** The route the stored choice asks for, or null when it names no device. */
  manualRoute(): Promise<CaptureRoute | null>;
  /** Recomputes the conference-device signature; a new one forgets the kept route. */
  refreshRoomSignature(): Promise<{ previous: string; current: string }>;
  stop(): void;
}

function withFallbacks(route: CaptureRoute, fallbacks: AudioSourceName[]): CaptureRoute {
  return fallbacks.length > 0 ? { ...route, fallbackSources: fallbacks } : route;
}

function hasOutput(list: DeviceList, id: string): boolean {
  return list.devices.some((device) => device.direction === "output" && device.id === id);
}

export function roomSignature(devices: AudioDeviceRecord[]): string {
  return devices
    .filter(isConferenceDevice)
    .map((device) => `${device.direction}:${device.id}`)
    .sort()
    .join("|");
}

export function createCaptureRoutes(deps: CaptureRouteDependencies): CaptureRoutes {
  let cached: CaptureRoute | null = null;
  let signature = "";
  const forget = () => {
    cached = null;
  };
  deps.events.addEventListener(AUDIO_PREFERENCE_CHANGED_EVENT, forget);

  async function manualRoute(): Promise<CaptureRoute | null> {
    const preferences = deps.readPreferences();
    const { manualInputDeviceId: inputId, manualOutputDeviceId: outputId } = preferences;
    if (!inputId && !outputId) return null;
    const list = await deps.listDevices();
    const input = inputId
      ? list.devices.find((device) => device.direction === "input" && device.id === inputId)
      : undefined;
    const output = outputId
      ? list.devices.find((device) => device.direction === "output" && device.id === outputId)
      : undefined;
    const inputDeviceId = input ? webviewMicrophoneFor(input, await deps.webviewDevices()) : null;
    const fallbacks: AudioSourceName[] = [];
    if (inputId && !inputDeviceId) fallbacks.push("microphone");
    if (outputId && !output) fallbacks.push("system");
    return withFallbacks({ inputDeviceId, outputDeviceId: output?.id ?? null, source: "manual" }, fallbacks);
  }

  async function revalidate(route: CaptureRoute): Promise<CaptureRoute> {
    if (!route.inputDeviceId && !route.outputDeviceId) return route;
    const fallbacks: AudioSourceName[] = [];
    let { inputDeviceId, outputDeviceId } = route;
    if (inputDeviceId) {
      const heard = await deps.webviewDevices();
      if (!heard.some((device) => device.kind === "audioinput" && device.deviceId === inputDeviceId)) {
        inputDeviceId = null;
        fallbacks.push("microphone");
      }
    }
    if (outputDeviceId && !hasOutput(await deps.listDevices(), outputDeviceId)) {
      outputDeviceId = null;
      fallbacks.push("system");
    }
    return withFallbacks({ inputDeviceId, outputDeviceId, source: route.source }, fallbacks);
  }

  async function suggestionExists(): Promise<boolean> {
    const [list, defaults] = await Promise.all([deps.listDevices(), deps.defaultDevices()]);
    return roomSuggestion(list.devices, defaults) !== null;
  }

  function keep(route: CaptureRoute): CaptureRoute {
    cached = route;
    return route;
  }

  async function resolve(): Promise<CaptureRoute> {
    if (cached && cached.source !== "manual") return revalidate(cached);
    const manual = await manualRoute();
    if (manual) return keep(manual);
    if (!deps.insideShell()) return keep({ inputDeviceId: null, outputDeviceId: null, source: "default" });
    if (!deps.readPreferences().autoSuggestRoomAudio) {
      return keep({ inputDeviceId: null, outputDeviceId: null, source: "computer" });
    }
    if (await suggestionExists()) deps.suggestRoomAudio();
    return keep({ inputDeviceId: null, outputDeviceId: null, source: "default" });
  }

  async function refreshRoomSignature(): Promise<{ previous: string; current: string }> {
    const previous = signature;
    const current = deps.insideShell() ? roomSignature((await deps.listDevices()).devices) : "";
    if (current !== previous) {
      signature = current;
      forget();
    }
    return { previous, current };
  }

  return {
    resolve,
    manualRoute,
    refreshRoomSignature,
    stop: () => deps.events.removeEventListener(AUDIO_PREFERENCE_CHANGED_EVENT, forget),
  };
}

/** The router's view of a manual route: the device of each source, null for the default. */
export function routerManualRoute(route: CaptureRoute | null): ManualRoute | null {
  return route ? { inputDeviceId: route.inputDeviceId, outputDeviceId: route.outputDeviceId } : null;
}
