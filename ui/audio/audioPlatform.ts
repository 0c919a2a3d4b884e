// What the router needs of the web view: media capture, audio contexts and animation frames.
// The page's own objects serve the program and browser mode; tests hand in stand-ins where
// the test environment has none.

export interface AudioPlatform {
  /** The web view's media devices, or undefined where media capture is unavailable. */
  mediaDevices(): MediaDevices | undefined;
  createAudioContext(): AudioContext;
  requestFrame(callback: () => void): number;
  cancelFrame(handle: number): void;
  /** Where window events ("focus", "storage", preference changes) are listened to. */
  events: EventTarget;
}

export function pageAudioPlatform(): AudioPlatform {
  return {
    mediaDevices: () => (typeof navigator === "undefined" ? undefined : navigator.mediaDevices),
    createAudioContext: () => new AudioContext(),
    requestFrame: (callback) => window.requestAnimationFrame(callback),
    cancelFrame: (handle) => window.cancelAnimationFrame(handle),
    events: window,
  };
}
