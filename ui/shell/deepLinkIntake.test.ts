import { describe, expect, it, vi } from "vitest";
import { startDeepLinkIntake, type DeepLinkIntakeParts } from "./deepLinkIntake";

// A shell side fed by hand: the links of the start, and later batches pushed by the test.
function fakeParts(startLinks: string[] = []) {
  const steps: string[] = [];
  let deliver: ((urls: string[]) => void) | undefined;
  const unlisten = vi.fn();
  const subscriptions = { count: 0 };
  const parts: DeepLinkIntakeParts = {
    loadOperations: vi.fn(async () => ({
      getCurrentLinks: async () => startLinks,
      onOpenLinks: async (handler: (urls: string[]) => void) => {
        subscriptions.count += 1;
        deliver = handler;
        return unlisten;
      },
    })),
    handleLink: vi.fn(async (url: string) => {
      steps.push(`handle ${url}`);
    }),
    restoreMainWindow: vi.fn(async () => {
      steps.push("restore");
    }),
    reportSetupFailure: vi.fn(),
  };
  return { parts, steps, unlisten, subscriptions, deliver: (urls: string[]) => deliver?.(urls) };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("deep-link intake", () => {
  it("handles the links that started the program, then each delivered batch, restoring after each", async () => {
    const { parts, steps, deliver } = fakeParts(["kestova://a", "kestova://b"]);
    startDeepLinkIntake(parts);
    await settle();
    deliver(["kestova://c"]);
    deliver([]);
    await settle();
    expect(steps).toEqual([
      "handle kestova://a",
      "handle kestova://b",
      "restore",
      "handle kestova://c",
      "restore",
      "restore",
    ]);
  });

  it("restores nothing at start when the program was started without links", async () => {
    const { parts, steps } = fakeParts();
    startDeepLinkIntake(parts);
    await settle();
    expect(steps).toEqual([]);
  });

  it("goes on with the batch and still restores when a link is refused or the restore fails", async () => {
    const { parts, steps, deliver } = fakeParts();
    parts.handleLink = vi.fn(async (url: string) => {
      steps.push(`handle ${url}`);
      if (url === "kestova://bad") throw new Error("Microsoft sign-in failed.");
    });
    parts.restoreMainWindow = vi.fn(async () => {
      steps.push("restore");
      throw "Main window not found.";
    });
    startDeepLinkIntake(parts);
    await settle();
    deliver(["kestova://bad", "kestova://good"]);
    deliver(["kestova://next"]);
    await settle();
    expect(steps).toEqual([
      "handle kestova://bad",
      "handle kestova://good",
      "restore",
      "handle kestova://next",
      "restore",
    ]);
  });

  it("reports a failed set-up and stays off", async () => {
    const { parts, steps } = fakeParts(["kestova://a"]);
    parts.loadOperations = vi.fn(async () => {
      throw new Error("chunk missing");
    });
    startDeepLinkIntake(parts);
    await settle();
    expect(parts.reportSetupFailure).toHaveBeenCalledWith(new Error("chunk missing"));
    expect(steps).toEqual([]);
  });

  it("leaves nothing listening and handles nothing once stopped, however early", async () => {
    const early = fakeParts(["kestova://a"]);
    const stopEarly = startDeepLinkIntake(early.parts);
    stopEarly();
    await settle();
    expect(early.unlisten).toHaveBeenCalledTimes(early.subscriptions.count);
    expect(early.steps).toEqual([]);

    const late = fakeParts();
    const stopLate = startDeepLinkIntake(late.parts);
    await settle();
    stopLate();
    late.deliver(["kestova://after-stop"]);
    await settle();
    expect(late.unlisten).toHaveBeenCalledTimes(1);
    expect(late.steps).toEqual([]);
  });
});
