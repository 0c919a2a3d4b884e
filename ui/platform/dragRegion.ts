// The title bar is a drag region except on its controls: a primary press starts a window drag,
// the second press of a double click toggles maximise instead.
import { startWindowDrag, toggleMaximizeWindow } from "./windowControls";

const NOT_DRAGGABLE = [
  "[data-no-drag]",
  "button",
  "input",
  "textarea",
  "select",
  "a",
  "[role=menu]",
  "[role=menuitem]",
  "[contenteditable]:not([contenteditable=false])",
].join(",");

export function startsWindowDrag(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest(NOT_DRAGGABLE) === null;
}

export function onTitleBarMouseDown(event: {
  button: number;
  detail: number;
  target: EventTarget | null;
  preventDefault(): void;
}): void {
  if (event.button !== 0 || !startsWindowDrag(event.target)) return;
  event.preventDefault();
  void (event.detail === 2 ? toggleMaximizeWindow() : startWindowDrag()).catch(() => {});
}
