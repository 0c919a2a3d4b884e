// The recording float's level: 0.35 until the main window sends one with "recording-float-level",
// and when it came (performance.now()), which sets the bars' pulse.
import { createStore } from "zustand/vanilla";
import { listen } from "../platform/bridge";
import { INITIAL_FLOAT_LEVEL } from "./captureLevels";

export const RECORDING_FLOAT_LEVEL_EVENT = "recording-float-level";

export interface FloatLevel {
  level: number;
  at: number;
}

export const floatLevelStore = createStore<FloatLevel>()(() => ({ level: INITIAL_FLOAT_LEVEL, at: 0 }));

function levelOf(payload: unknown): number | null {
  const level = (payload as { level?: unknown } | null)?.level;
  return typeof level === "number" && Number.isFinite(level) ? level : null;
}

/** Follows the main window's level events; returns the function that stops following them. */
export function startFloatLevel(store = floatLevelStore): () => void {
  let stopped = false;
  let unlisten: (() => void) | null = null;
  listen<unknown>(RECORDING_FLOAT_LEVEL_EVENT, (payload) => {
    const level = levelOf(payload);
    if (level !== null) store.setState({ level, at: performance.now() });
  })
    .then((stop) => {
      if (stopped) stop();
      else unlisten = stop;
    })
    .catch(() => {});
  return () => {
    stopped = true;
    unlisten?.();
  };
}
