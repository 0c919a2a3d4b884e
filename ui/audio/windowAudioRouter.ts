// The window's one audio source router, created when the window starts and kept for its life;
// its preference checks follow the window's capture routes. It is also reachable as
// `window.kestovaAudioRouter`, for the developer tools and the end-to-end suites.
import { createAudioRouter, type AudioRouter } from "./audioRouter";
import { routerManualRoute } from "./captureRoute";
import { windowCaptureRoutes } from "./windowCaptureRoutes";

declare global {
  interface Window {
    kestovaAudioRouter?: AudioRouter;
  }
}

let router: AudioRouter | null = null;

export function windowAudioRouter(): AudioRouter {
  if (!router) {
    router = createAudioRouter({
      manualRoute: async () => routerManualRoute(await windowCaptureRoutes().manualRoute()),
    });
    window.kestovaAudioRouter = router;
  }
  return router;
}
