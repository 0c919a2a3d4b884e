// What the router needs of the web view: media capture, audio contexts and the level loop's ticks.
// The page's own objects serve the program and browser mode; tests hand in stand-ins where
// the test environment has none.

/**
 * The level loop reads each analyser 15 times a second: what a level meter needs, where once a
 * frame kept the page drawing 60 frames a second for the whole recording.
 */
export const LEVEL_TICK_MS = 1000 / 15;

export interface AudioPlatform {
  /** The web view's media devices, or undefined where media capture is unavailable. */
  mediaDevices(): MediaDevices | undefined;
  createAudioContext(): AudioContext;
  /** Runs the callback at the level loop's next tick, LEVEL_TICK_MS from now. */
  requestLevelTick(callback: () => void): number;
  cancelLevelTick(handle: number): void;
  /** Where window events ("focus", "storage", preference changes) are listened to. */
  events: EventTarget;
}

export function pageAudioPlatform(): AudioPlatform {
  return {
    mediaDevices: () => (typeof navigator === "undefined" ? undefined : navigator.mediaDevices),
    createAudioContext: () => new AudioContext(),
    requestLevelTick: (callback) => window.setTimeout(callback, LEVEL_TICK_MS),
    cancelLevelTick: (handle) => window.clearTimeout(handle),
    events: window,
  };
}
