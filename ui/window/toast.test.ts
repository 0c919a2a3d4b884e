import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createToaster } from "./toast";
import { createUiStore } from "./uiStore";

describe("showToast", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("shows at the top for 3 seconds by default", () => {
    const store = createUiStore();
    createToaster(store)("Note deleted");
    expect(store.getState()).toMatchObject({ toastMessage: "Note deleted", toastPlacement: "top" });
    vi.advanceTimersByTime(2999);
    expect(store.getState().toastMessage).toBe("Note deleted");
    vi.advanceTimersByTime(1);
    expect(store.getState().toastMessage).toBeNull();
  });

  it("takes the placement and duration given", () => {
    const store = createUiStore();
    createToaster(store)("Signed out", { placement: "center", durationMs: 500 });
    expect(store.getState().toastPlacement).toBe("center");
    vi.advanceTimersByTime(500);
    expect(store.getState().toastMessage).toBeNull();
  });

  it("replaces an earlier toast, whose timer then leaves the new one alone", () => {
    const store = createUiStore();
    const showToast = createToaster(store);
    showToast("First", { durationMs: 1000, placement: "center" });
    vi.advanceTimersByTime(900);
    showToast("Second", { durationMs: 1000 });
    expect(store.getState()).toMatchObject({ toastMessage: "Second", toastPlacement: "top" });
    vi.advanceTimersByTime(200);
    expect(store.getState().toastMessage).toBe("Second");
    vi.advanceTimersByTime(800);
    expect(store.getState().toastMessage).toBeNull();
  });
});
