// Calls `onOutside` on a pointer press outside `ref`'s element while `active`; presses inside an
// element matching `ignore` (dialogs over the page, say) do not count.
import { useEffect, useRef, type RefObject } from "react";

export function useOutsidePress(
  ref: RefObject<HTMLElement | null>,
  active: boolean,
  onOutside: () => void,
  ignore?: string,
): void {
  const latest = useRef(onOutside);
  useEffect(() => {
    latest.current = onOutside;
  });
  useEffect(() => {
    if (!active) return;
    const onPointerDown = (event: PointerEvent) => {
      const target = event.target;
      if (!(target instanceof Node) || ref.current?.contains(target)) return;
      if (ignore && target instanceof Element && target.closest(ignore)) return;
      latest.current();
    };
    document.addEventListener("pointerdown", onPointerDown);
    return () => document.removeEventListener("pointerdown", onPointerDown);
  }, [ref, active, ignore]);
}
