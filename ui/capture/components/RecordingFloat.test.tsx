import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { KestovaShell } from "../../platform/bridge";
import { t } from "../../strings/i18n";
import { floatBars, floatPulse, INITIAL_FLOAT_LEVEL } from "../captureLevels";
import { floatLevelStore, RECORDING_FLOAT_LEVEL_EVENT } from "../floatLevel";
import { startRecordingFloat } from "../startRecordingFloat";
import { RecordingFloat } from "./RecordingFloat";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root;
let stop: () => void;
let handlers: Map<string, (payload: unknown) => void>;
let shell: {
  invoke: ReturnType<typeof vi.fn>;
  startDragging: ReturnType<typeof vi.fn>;
  setBackgroundColor: ReturnType<typeof vi.fn>;
};

beforeEach(async () => {
  handlers = new Map();
  shell = {
    invoke: vi.fn(async () => null),
    startDragging: vi.fn(async () => {}),
    setBackgroundColor: vi.fn(async () => {}),
  };
  window.kestovaShell = {
    invoke: shell.invoke,
    listen: vi.fn(async (event: string, handler: (payload: unknown) => void) => {
      handlers.set(event, handler);
      return () => handlers.delete(event);
    }),
    emit: vi.fn(async () => {}),
    window: { startDragging: shell.startDragging, setBackgroundColor: shell.setBackgroundColor },
  } as unknown as KestovaShell;
  floatLevelStore.setState({ level: INITIAL_FLOAT_LEVEL, at: 0 });
  const container = document.createElement("div");
  document.body.replaceChildren(container);
  root = createRoot(container);
  stop = startRecordingFloat();
  await act(async () => root.render(<RecordingFloat />));
});

afterEach(() => {
  act(() => root.unmount());
  stop();
  delete window.kestovaShell;
});

const pill = () => document.querySelector<HTMLElement>("[data-testid=recording-float]")!;
// The drawn heights without the pulse: the base height scaled by the transform, over the pulse.
const barHeights = () =>
  [...document.querySelectorAll<HTMLElement>("[data-testid=float-bar]")].map(
    (bar, index) =>
      (Number.parseFloat(bar.style.height) * Number(/scaleY\((.*)\)/.exec(bar.style.transform)?.[1])) /
      floatPulse(index, floatLevelStore.getState().at),
  );
const expectedHeights = (level: number) => floatBars(level).map((bar) => expect.closeTo(bar.heightPx, 9));
const pointer = (type: string, screenX: number, screenY: number) =>
  act(() => pill().dispatchEvent(new PointerEvent(type, { bubbles: true, button: 0, pointerId: 1, screenX, screenY })));

describe("recording float", () => {
  it("makes its window transparent and names itself", () => {
    expect(shell.setBackgroundColor).toHaveBeenCalledWith([0, 0, 0, 0]);
    expect(pill().getAttribute("aria-label")).toBe(t("desktop.restoreRecording"));
  });

  it("starts at 0.35 and follows the level events, ignoring malformed ones", () => {
    expect(barHeights()).toEqual(expectedHeights(0.35));
    act(() => handlers.get(RECORDING_FLOAT_LEVEL_EVENT)!({ level: 0.9 }));
    expect(barHeights()).toEqual(expectedHeights(0.9));
    act(() => handlers.get(RECORDING_FLOAT_LEVEL_EVENT)!({ level: "loud" }));
    act(() => handlers.get(RECORDING_FLOAT_LEVEL_EVENT)!(null));
    expect(barHeights()).toEqual(expectedHeights(0.9));
  });

  it("restores the main window on a click, Enter or Space, and moves the window on a drag instead", () => {
    pointer("pointerdown", 500, 300);
    pointer("pointerup", 502, 301);
    expect(shell.invoke.mock.calls).toEqual([["restore_main_window_command", {}]]);

    pointer("pointerdown", 500, 300);
    pointer("pointermove", 500, 306);
    pointer("pointermove", 500, 400);
    pointer("pointerup", 500, 400);
    expect(shell.startDragging).toHaveBeenCalledTimes(1);
    expect(shell.invoke).toHaveBeenCalledTimes(1);

    for (const key of ["Enter", " ", "a"])
      act(() => pill().dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true })));
    expect(shell.invoke).toHaveBeenCalledTimes(3);
  });
});
