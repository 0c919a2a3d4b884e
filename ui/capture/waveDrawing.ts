// The live waveform follows the capture level outside React: a level change writes the bars'
// transforms (they sit on their own compositor layer) and renders nothing, and only a change
// that the bars show is written, so silence or a steady level draws no frame.
import { barTransform, captureLevel, clampedLevel, isVisibleChange, WAVE_LEVEL_STEP, waveScale } from "./captureLevels";
import type { CaptureStore } from "./captureState";

/**
 * Draws `bars` (at their live base heights) at the store's level from now on; the returned
 * function stops and puts them back at their base heights.
 */
export function startWaveDrawing(bars: readonly HTMLElement[], store: CaptureStore): () => void {
  let shown: number | null = null;
  const draw = (level: number) => {
    if (!isVisibleChange(shown, level, WAVE_LEVEL_STEP)) return;
    shown = level;
    const transform = barTransform(waveScale(level));
    for (const bar of bars) bar.style.transform = transform;
  };
  draw(clampedLevel(captureLevel(store.getState())));
  const unsubscribe = store.subscribe((state) => draw(clampedLevel(captureLevel(state))));
  return () => {
    unsubscribe();
    for (const bar of bars) bar.style.transform = barTransform(1);
  };
}
