// The level meters of the capture views: the record control's and the live pill's waveform and
// the recording float's bars, from the capture levels (0..1). Each bar is drawn at its base
// height and scaled to its height by a transform on its own compositor layer, so a level change
// never lays out or repaints the page.
import type { CSSProperties } from "react";

/** The louder of the two sources. */
export function captureLevel(state: { micLevel: number; systemLevel: number }): number {
  return Math.max(state.micLevel, state.systemLevel);
}

function clampedLevel(level: number): number {
  return Number.isFinite(level) ? Math.min(Math.max(level, 0), 1) : 0;
}

export const LIVE_WAVE_PX = [8, 12, 9] as const;
export const STILL_WAVE_PX = [7, 10, 8] as const;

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

export const FLOAT_BAR_PX = [3, 6, 3] as const;

/** The level the float shows before the main window has sent one. */
export const INITIAL_FLOAT_LEVEL = 0.35;

/** The float's three bars: the energy e = 0.4 + level × 0.6 scales their height and opacity. */
export function floatBars(level: number): FloatBar[] {
  const energy = 0.4 + clampedLevel(level) * 0.6;
  return FLOAT_BAR_PX.map((base) => ({ heightPx: base * (0.7 + energy * 0.35), opacity: 0.8 + energy * 0.2 }));
}

/** The style of a bar of base height `basePx` shown `scale` times as tall. */
export function scaledBarStyle(basePx: number, scale: number): CSSProperties {
  return { height: `${basePx}px`, transform: `scaleY(${scale})` };
}

const PULSE_PERIOD_MS = 1200;
const PULSE_STEP_MS = 160;

/** The float bar's gentle pulse at `nowMs`: 1 to 1.25 and back over 1.2 s, each bar 160 ms after the one before. */
export function floatPulse(index: number, nowMs: number): number {
  const phase = (nowMs - index * PULSE_STEP_MS) / PULSE_PERIOD_MS;
  return 1 + 0.125 * (1 - Math.cos(2 * Math.PI * phase));
}
