// Telling a click on the recording float from a drag of it: a press that moves 5 px or more
// starts moving the window; a press released before that restores the main window.
export const FLOAT_DRAG_THRESHOLD_PX = 5;

export interface FloatPressHandlers {
  startDrag(): void;
  restore(): void;
}

export interface FloatPress {
  press(x: number, y: number): void;
  move(x: number, y: number): void;
  release(): void;
  cancel(): void;
}

export function createFloatPress(handlers: FloatPressHandlers): FloatPress {
  let origin: { x: number; y: number } | null = null;
  let dragging = false;
  return {
    press(x, y) {
      origin = { x, y };
      dragging = false;
    },
    move(x, y) {
      if (!origin || dragging) return;
      if (Math.hypot(x - origin.x, y - origin.y) < FLOAT_DRAG_THRESHOLD_PX) return;
      dragging = true;
      handlers.startDrag();
    },
    release() {
      const click = origin !== null && !dragging;
      origin = null;
      dragging = false;
      if (click) handlers.restore();
    },
    cancel() {
      origin = null;
      dragging = false;
    },
  };
}
