// Toasts: one at a time. A new toast replaces the shown one, and a toast's timer only clears
// the toast it was started for.
import { uiStore, type ToastPlacement, type UiStore } from "./uiStore";

export const DEFAULT_TOAST_DURATION_MS = 3000;

export interface ToastOptions {
  placement?: ToastPlacement;
  durationMs?: number;
}

export function createToaster(store: UiStore) {
  let shown = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;

  return function showToast(message: string, options: ToastOptions = {}): void {
    shown += 1;
    const mine = shown;
    clearTimeout(timer);
    store.setState({ toastMessage: message, toastPlacement: options.placement ?? "top" });
    timer = setTimeout(() => {
      if (mine === shown) store.setState({ toastMessage: null });
    }, options.durationMs ?? DEFAULT_TOAST_DURATION_MS);
  };
}

export const showToast = createToaster(uiStore);
