import { describe, expect, it, vi } from "vitest";
import { createCaptureStore, type CaptureState } from "./captureState";
import { QUIT_REQUESTED_EVENT, startQuitSettling } from "./quitSettling";

/** The settling wired to a store in `status`, with the quit request delivered by hand. */
function settling(status: CaptureState["status"], pause: () => Promise<void> = async () => {}) {
  const store = createCaptureStore();
  store.setState({ status, activeNoteId: "n1" });
  const steps: string[] = [];
  let deliver: (() => void) | null = null;
  const failures: unknown[] = [];
  const stop = startQuitSettling({
    store,
    pauseCapture: () => {
      steps.push("pause");
      return pause();
    },
    savesSettled: async () => {
      steps.push("saved");
    },
    listen: async (event, handler) => {
      expect(event).toBe(QUIT_REQUESTED_EVENT);
      deliver = handler;
      return () => (deliver = null);
    },
    invoke: async (command) => {
      steps.push(command);
    },
    reportFailure: (error) => failures.push(error),
  });
  const request = async () => {
    await vi.waitFor(() => expect(deliver).not.toBeNull());
    deliver!();
    await vi.waitFor(() => expect(steps.at(-1)).toBe("quit_app_completely"));
  };
  return { steps, failures, request, stop, listening: () => deliver !== null };
}

describe("settling a recording before the program quits", () => {
  it.each([
    { status: "capturing" as const, steps: ["pause", "saved", "quit_app_completely"] },
    { status: "paused" as const, steps: ["saved", "quit_app_completely"] },
    { status: "idle" as const, steps: ["saved", "quit_app_completely"] },
  ])("a quit request while $status runs $steps", async ({ status, steps }) => {
    const s = settling(status);
    await s.request();
    expect(s.steps).toEqual(steps);
  });

  it("quits even when the pause fails, and reports the failure", async () => {
    const s = settling("capturing", () => Promise.reject(new Error("router gone")));
    await s.request();
    expect(s.steps).toEqual(["pause", "quit_app_completely"]);
    expect(String(s.failures[0])).toContain("router gone");
  });

  it("stops listening when stopped", async () => {
    const s = settling("capturing");
    await vi.waitFor(() => expect(s.listening()).toBe(true));
    s.stop();
    expect(s.listening()).toBe(false);
  });
});
