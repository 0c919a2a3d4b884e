// Whether the page is shown, for views that need not change while nobody can see them.
import { useSyncExternalStore } from "react";
import { isPageVisible, onPageVisibilityChange } from "./pageVisibility";

export function usePageVisible(): boolean {
  return useSyncExternalStore(onPageVisibilityChange, isPageVisible, () => true);
}
