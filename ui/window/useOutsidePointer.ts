// Pop-up lists and sheets close on a press outside them: while `active`, a pointer press outside
// `root` calls `onOutside`; presses inside an element matching `ignore` (dialogs over the page,
// say) do not count.
import { useEffect, useRef, type RefObject } from "react";

export function useOutsidePointer(
  root: RefObject<HTMLElement | null>,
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
      if (!(target instanceof Node) || root.current?.contains(target)) return;
      if (ignore && target instanceof Element && target.closest(ignore)) return;
      latest.current();
    };
    document.addEventListener("pointerdown", onPointerDown);
    return () => document.removeEventListener("pointerdown", onPointerDown);
  }, [root, active, ignore]);
}
