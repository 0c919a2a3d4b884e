// The level meters of the capture views: the record control's and the live pill's waveform and
// the recording float's bars, from the capture levels (0..1).

/** The louder of the two sources. */
export function captureLevel(state: { micLevel: number; systemLevel: number }): number {
  return Math.max(state.micLevel, state.systemLevel);
}

function clampedLevel(level: number): number {
  return Number.isFinite(level) ? Math.min(Math.max(level, 0), 1) : 0;
}

const LIVE_WAVE_PX = [8, 12, 9] as const;
const STILL_WAVE_PX = [7, 10, 8] as const;

/** Bar heights in px of the small waveform: scaled by the level while live, still otherwise. */
export function waveBarHeights(level: number, live: boolean): number[] {
  if (!live) return [...STILL_WAVE_PX];
  const scale = 1 + clampedLevel(level) * 0.35;
  return LIVE_WAVE_PX.map((base) => base * scale);
}

export interface FloatBar {
  heightPx: number;
  opacity: number;
}

const FLOAT_BAR_PX = [3, 6, 3] as const;

/** The level the float shows before the main window has sent one. */
export const INITIAL_FLOAT_LEVEL = 0.35;

/** The float's three bars: the energy e = 0.4 + level × 0.6 scales their height and opacity. */
export function floatBars(level: number): FloatBar[] {
  const energy = 0.4 + clampedLevel(level) * 0.6;
  return FLOAT_BAR_PX.map((base) => ({ heightPx: base * (0.7 + energy * 0.35), opacity: 0.8 + energy * 0.2 }));
}
