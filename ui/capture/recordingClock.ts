// The elapsed-time clock of a recording: once a second while capturing, the whole seconds since
// `startedAt`. Its timer is kept in the state so that one clock runs at a time.
import type { CaptureStore } from "./captureState";

export const TICK_MS = 1000;

export interface RecordingClock {
  start(): void;
  stop(): void;
}

/** Whole seconds the recording has been active, counting the running stretch when capturing. */
export function activeSeconds(
  state: { status: string; startedAt: number | null; elapsedSeconds: number },
  now: number,
): number {
  if (state.status !== "capturing" || state.startedAt === null) return state.elapsedSeconds;
  return Math.max(0, Math.floor((now - state.startedAt) / 1000));
}

export function createRecordingClock(store: CaptureStore, now: () => number): RecordingClock {
  function stop(): void {
    const timer = store.getState().tickTimer;
    if (timer !== null) {
      clearInterval(timer);
      store.setState({ tickTimer: null });
    }
  }
  return {
    start() {
      stop();
      const tickTimer = setInterval(() => {
        const state = store.getState();
        if (state.status !== "capturing") return;
        const elapsedSeconds = activeSeconds(state, now());
        if (elapsedSeconds !== state.elapsedSeconds) store.setState({ elapsedSeconds });
      }, TICK_MS);
      store.setState({ tickTimer });
    },
    stop,
  };
}
