// A value that stands still while the page is hidden: views that only show it skip the work of
// following it while nobody can see them, and catch up once the page is shown again.
import { useState } from "react";
import { usePageVisible } from "./usePageVisible";

/** `value` while the page is shown; while it is hidden, the value it had when last shown. */
export function useHeldWhileHidden<T>(value: T): T {
  const visible = usePageVisible();
  const [held, setHeld] = useState(value);
  if (visible && held !== value) setHeld(value);
  return visible ? value : held;
}
