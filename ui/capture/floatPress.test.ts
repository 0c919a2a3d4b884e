import { describe, expect, it, vi } from "vitest";
import { createFloatPress } from "./floatPress";

describe("float press", () => {
  const run = (steps: (press: ReturnType<typeof createFloatPress>) => void) => {
    const handlers = { startDrag: vi.fn(), restore: vi.fn() };
    steps(createFloatPress(handlers));
    return { drags: handlers.startDrag.mock.calls.length, restores: handlers.restore.mock.calls.length };
  };

  it.each([
    { name: "a click", steps: (p) => (p.press(100, 100), p.release()), drags: 0, restores: 1 },
    {
      name: "a jitter under 5 px",
      steps: (p) => (p.press(100, 100), p.move(103, 103), p.release()),
      drags: 0,
      restores: 1,
    },
    { name: "a drag of 5 px", steps: (p) => (p.press(100, 100), p.move(105, 100), p.release()), drags: 1, restores: 0 },
    {
      name: "a long drag",
      steps: (p) => (p.press(100, 100), p.move(110, 100), p.move(400, 300), p.move(90, 100), p.release()),
      drags: 1,
      restores: 0,
    },
    { name: "a release without a press", steps: (p) => p.release(), drags: 0, restores: 0 },
    { name: "a cancelled press", steps: (p) => (p.press(1, 1), p.cancel(), p.release()), drags: 0, restores: 0 },
    {
      name: "a click after a drag whose release never came",
      steps: (p) => (p.press(0, 0), p.move(50, 0), p.press(50, 0), p.release()),
      drags: 1,
      restores: 1,
    },
  ] satisfies {
    name: string;
    steps: (p: ReturnType<typeof createFloatPress>) => void;
    drags: number;
    restores: number;
  }[])("$name: $drags drag(s), $restores restore(s)", ({ steps, drags, restores }) => {
    expect(run(steps)).toEqual({ drags, restores });
  });
});
