// The window's capture routes and its room-device watcher, over the core's device catalogue,
// the web view's media devices and the stored preferences.
import { isInsideDesktopShell } from "../platform/bridge";
import { exposeTestHandle } from "../platform/testHandles";
import { showToast } from "../window/toast";
import { t } from "../strings/i18n";
import { getDefaultAudioDevices, listAudioDevices, subscribeDefaultAudioDevices } from "./audioDevices";
import { readAudioPreferences } from "./audioPreferences";
import { createCaptureRoutes, type CaptureRoutes, type WebviewDevice } from "./captureRoute";
import { startRoomDeviceWatcher } from "./roomDeviceWatcher";

export const ROOM_TOAST_MS = 4000;

declare global {
  interface Window {
    /** The window's capture routes, for the end-to-end suites (`exposeTestHandle`). */
    kestovaCaptureRoutes?: CaptureRoutes;
  }
}

let routes: CaptureRoutes | null = null;

export async function webviewAudioDevices(): Promise<WebviewDevice[]> {
  const media = typeof navigator === "undefined" ? undefined : navigator.mediaDevices;
  if (!media?.enumerateDevices) return [];
  try {
    return await media.enumerateDevices();
  } catch {
    return [];
  }
}

/** Calls back on the core's default-device changes and the web view's device changes. */
export function onAudioDeviceChange(callback: () => void): () => void {
  let stopDefaults: (() => void) | null = null;
  let stopped = false;
  void subscribeDefaultAudioDevices(() => callback()).then((stop) => {
    if (stopped) stop();
    else stopDefaults = stop;
  });
  const media = typeof navigator === "undefined" ? undefined : navigator.mediaDevices;
  media?.addEventListener?.("devicechange", callback);
  return () => {
    stopped = true;
    stopDefaults?.();
    media?.removeEventListener?.("devicechange", callback);
  };
}

export function windowCaptureRoutes(): CaptureRoutes {
  routes ??= createCaptureRoutes({
    readPreferences: () => readAudioPreferences(),
    listDevices: listAudioDevices,
    defaultDevices: getDefaultAudioDevices,
    webviewDevices: webviewAudioDevices,
    insideShell: isInsideDesktopShell,
    suggestRoomAudio: () => showToast(t("roomAudio.deviceConnected")),
    events: window,
  });
  exposeTestHandle("kestovaCaptureRoutes", routes);
  return routes;
}

/** Runs the room-device watcher inside the desktop shell; returns its cleanup. */
export function startRoomDeviceWatching(): () => void {
  if (!isInsideDesktopShell()) return () => {};
  return startRoomDeviceWatcher({
    routes: windowCaptureRoutes(),
    onDeviceChange: onAudioDeviceChange,
    announce: () => showToast(t("roomAudio.deviceConnected"), { placement: "center", durationMs: ROOM_TOAST_MS }),
    setInterval: (callback, ms) => window.setInterval(callback, ms),
    clearInterval: (handle) => window.clearInterval(handle as number),
  });
}
