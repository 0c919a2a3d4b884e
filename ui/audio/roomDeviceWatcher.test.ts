import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ROOM_POLL_MS, startRoomDeviceWatcher } from "./roomDeviceWatcher";
import { createCaptureRoutes } from "./captureRoute";
import { DEFAULT_AUDIO_PREFERENCES } from "./audioPreferences";
import type { AudioDeviceRecord } from "./audioDevices";

const speakerphone: AudioDeviceRecord = {
  id: "speak.sink",
  label: "Speak 750",
  detail: null,
  friendlyName: "Speak 750",
  direction: "output",
  isDefault: false,
  usbVendorId: "0b0e",
  usbProductId: "0422",
};
const laptop: AudioDeviceRecord = {
  ...speakerphone,
  id: "laptop",
  label: "Speakers",
  usbVendorId: null,
  usbProductId: null,
};

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function watch(initial: AudioDeviceRecord[]) {
  let devices = initial;
  const routes = createCaptureRoutes({
    readPreferences: () => DEFAULT_AUDIO_PREFERENCES,
    listDevices: async () => ({ devices }),
    defaultDevices: async () => ({ input: null, output: null }),
    webviewDevices: async () => [],
    insideShell: () => true,
    suggestRoomAudio: () => {},
    events: new EventTarget(),
  });
  const changes = new Set<() => void>();
  const announce = vi.fn();
  const stop = startRoomDeviceWatcher({
    routes,
    onDeviceChange: (callback) => {
      changes.add(callback);
      return () => changes.delete(callback);
    },
    announce,
    setInterval: (callback, ms) => setInterval(callback, ms),
    clearInterval: (handle) => clearInterval(handle as ReturnType<typeof setInterval>),
  });
  return {
    announce,
    stop,
    plug: (next: AudioDeviceRecord[]) => (devices = next),
    deviceChange: () => changes.forEach((callback) => callback()),
  };
}

describe("room-device watcher", () => {
  it("stays quiet about hardware that was there at start", async () => {
    const watcher = watch([laptop, speakerphone]);
    await vi.advanceTimersByTimeAsync(ROOM_POLL_MS * 3);
    expect(watcher.announce).not.toHaveBeenCalled();
    watcher.stop();
  });

  it("tells once per plug-in, noticed by an event and by the poll alike", async () => {
    const watcher = watch([laptop]);
    await vi.advanceTimersByTimeAsync(0);
    watcher.plug([laptop, speakerphone]);
    watcher.deviceChange();
    watcher.deviceChange();
    await vi.advanceTimersByTimeAsync(ROOM_POLL_MS * 2);
    expect(watcher.announce).toHaveBeenCalledTimes(1);

    watcher.plug([laptop]);
    await vi.advanceTimersByTimeAsync(ROOM_POLL_MS);
    watcher.plug([laptop, speakerphone]);
    await vi.advanceTimersByTimeAsync(ROOM_POLL_MS);
    expect(watcher.announce).toHaveBeenCalledTimes(2);

    watcher.stop();
    watcher.plug([laptop]);
    await vi.advanceTimersByTimeAsync(ROOM_POLL_MS);
    watcher.plug([laptop, speakerphone]);
    await vi.advanceTimersByTimeAsync(ROOM_POLL_MS);
    expect(watcher.announce).toHaveBeenCalledTimes(2);
  });
});
