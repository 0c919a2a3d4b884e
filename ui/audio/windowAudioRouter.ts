// The window's one audio source router, created when the window starts and kept for its life.
// It is also reachable as `window.kestovaAudioRouter`, for the developer tools and the
// end-to-end suites.
import { createAudioRouter, type AudioRouter } from "./audioRouter";

declare global {
  interface Window {
    kestovaAudioRouter?: AudioRouter;
  }
}

let router: AudioRouter | null = null;

export function windowAudioRouter(): AudioRouter {
  if (!router) {
    router = createAudioRouter();
    window.kestovaAudioRouter = router;
  }
  return router;
}
