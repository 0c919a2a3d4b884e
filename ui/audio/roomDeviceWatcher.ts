// Watches for conference hardware being plugged in while a user is signed in: the first
// conference device after none tells the user once, however the change was noticed.
import type { CaptureRoutes } from "./captureRoute";

export const ROOM_POLL_MS = 2000;

export interface RoomWatcherDependencies {
  routes: Pick<CaptureRoutes, "refreshRoomSignature">;
  /** Calls back on every device change the platform reports; returns its cleanup. */
  onDeviceChange(callback: () => void): () => void;
  announce(): void;
  setInterval(callback: () => void, ms: number): unknown;
  clearInterval(handle: unknown): void;
}

export function startRoomDeviceWatcher(deps: RoomWatcherDependencies): () => void {
  let stopped = false;
  let checks: Promise<void> = Promise.resolve();
  let first = true;

  // Checks run one after another, so one plug-in is compared against the state before it once.
  function check(): void {
    checks = checks.then(async () => {
      if (stopped) return;
      const { previous, current } = await deps.routes
        .refreshRoomSignature()
        .catch(() => ({ previous: "", current: "" }));
      const quiet = first;
      first = false;
      if (!stopped && !quiet && previous === "" && current !== "") deps.announce();
    });
  }

  check();
  const stopListening = deps.onDeviceChange(check);
  const poll = deps.setInterval(check, ROOM_POLL_MS);
  return () => {
    stopped = true;
    stopListening();
    deps.clearInterval(poll);
  };
}
