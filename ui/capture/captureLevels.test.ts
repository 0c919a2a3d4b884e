import { describe, expect, it } from "vitest";
import { captureLevel, floatBars, floatPulse, waveBarHeights } from "./captureLevels";

describe("record control waveform", () => {
  it.each([
    { level: 0, live: true, heights: [8, 12, 9] },
    { level: 0.5, live: true, heights: [8 * 1.175, 12 * 1.175, 9 * 1.175] },
    { level: 1, live: true, heights: [10.8, 16.2, 12.15] },
    { level: 3, live: true, heights: [10.8, 16.2, 12.15] },
    { level: -0.4, live: true, heights: [8, 12, 9] },
    { level: Number.NaN, live: true, heights: [8, 12, 9] },
    { level: 0.9, live: false, heights: [7, 10, 8] },
  ])("level $level, live $live → $heights", ({ level, live, heights }) => {
    waveBarHeights(level, live).forEach((height, index) => expect(height).toBeCloseTo(heights[index], 9));
  });

  it("follows the louder source", () => {
    expect(captureLevel({ micLevel: 0.2, systemLevel: 0.7 })).toBe(0.7);
    expect(captureLevel({ micLevel: 0.6, systemLevel: 0.1 })).toBe(0.6);
  });
});

describe("recording float bars", () => {
  // e = 0.4 + level × 0.6; height = base × (0.7 + e × 0.35); opacity = 0.8 + e × 0.2
  it.each([
    { level: 0, energy: 0.4 },
    { level: 0.35, energy: 0.61 },
    { level: 1, energy: 1 },
    { level: 2, energy: 1 },
  ])("level $level gives energy $energy", ({ level, energy }) => {
    const bars = floatBars(level);
    expect(bars.map((bar) => bar.heightPx)).toEqual(
      [3, 6, 3].map((base) => expect.closeTo(base * (0.7 + energy * 0.35), 9)),
    );
    for (const bar of bars) expect(bar.opacity).toBeCloseTo(0.8 + energy * 0.2, 9);
  });
});

describe("recording float pulse", () => {
  it.each([
    { index: 0, nowMs: 0, scale: 1 },
    { index: 0, nowMs: 600, scale: 1.25 },
    { index: 0, nowMs: 1200, scale: 1 },
    { index: 1, nowMs: 760, scale: 1.25 },
    { index: 2, nowMs: 920, scale: 1.25 },
    { index: 2, nowMs: 320, scale: 1 },
  ])("bar $index at $nowMs ms scales by $scale", ({ index, nowMs, scale }) => {
    expect(floatPulse(index, nowMs)).toBeCloseTo(scale, 9);
  });
});
