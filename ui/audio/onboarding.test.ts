import { beforeEach, describe, expect, it, vi } from "vitest";
import { createOnboarding, ONBOARDING_KEY } from "./onboarding";

beforeEach(() => localStorage.clear());

function setUp(options: { microphone: boolean; system?: boolean; insideShell: boolean; captureSystemAudio: boolean }) {
  const announced: string[] = [];
  const checkSystemAudio = vi.fn(async () => ({ granted: options.system ?? false }));
  const onboarding = createOnboarding({
    storage: () => localStorage,
    checkMicrophone: async () => ({ granted: options.microphone, state: options.microphone ? "granted" : "denied" }),
    checkSystemAudio,
    insideShell: () => options.insideShell,
    captureSystemAudio: () => options.captureSystemAudio,
    announce: (key) => void announced.push(key),
  });
  return { onboarding, announced, checkSystemAudio };
}

describe("audio onboarding", () => {
  it.each([
    [{ microphone: true, system: true, insideShell: true, captureSystemAudio: true }, "permission.onboardingAllOk"],
    [{ microphone: true, system: false, insideShell: true, captureSystemAudio: true }, "permission.onboardingPartial"],
    [
      { microphone: false, system: true, insideShell: true, captureSystemAudio: true },
      "permission.onboardingIncomplete",
    ],
    [{ microphone: true, insideShell: true, captureSystemAudio: false }, "permission.onboardingMicOk"],
    [{ microphone: false, insideShell: false, captureSystemAudio: false }, "permission.onboardingIncomplete"],
    [{ microphone: false, insideShell: false, captureSystemAudio: true }, "permission.onboardingIncomplete"],
  ])("%j finishes with %s and is done", async (options, key) => {
    const { onboarding, announced } = setUp(options);
    onboarding.offer();
    expect(onboarding.store.getState()).toEqual({ open: true, step: "intro", working: false });
    await onboarding.proceed();
    expect(announced).toEqual([key]);
    expect(onboarding.store.getState().open).toBe(false);
    expect(localStorage.getItem(ONBOARDING_KEY)).toBe("done");
    onboarding.offer();
    expect(onboarding.store.getState().open).toBe(false);
  });

  it("in a browser asks to share the computer's sound as a second step", async () => {
    const { onboarding, announced, checkSystemAudio } = setUp({
      microphone: true,
      system: true,
      insideShell: false,
      captureSystemAudio: true,
    });
    onboarding.offer();
    await onboarding.proceed();
    expect(onboarding.store.getState()).toEqual({ open: true, step: "system-audio", working: false });
    expect(checkSystemAudio).not.toHaveBeenCalled();
    await onboarding.shareSystemAudio();
    expect(announced).toEqual(["permission.onboardingAllOk"]);
  });

  it("is put aside without a message, but not while a check runs", async () => {
    const { onboarding, announced } = setUp({ microphone: true, insideShell: true, captureSystemAudio: false });
    onboarding.offer();
    const running = onboarding.proceed();
    expect(onboarding.store.getState().working).toBe(true);
    onboarding.dismiss();
    expect(onboarding.store.getState().open).toBe(true);
    await running;
    expect(announced).toEqual(["permission.onboardingMicOk"]);

    localStorage.clear();
    onboarding.offer();
    onboarding.dismiss();
    expect(onboarding.store.getState().open).toBe(false);
    expect(localStorage.getItem(ONBOARDING_KEY)).toBe("done");
    expect(announced).toEqual(["permission.onboardingMicOk"]);
  });

  it("closes without being done when the user signs out", () => {
    const { onboarding } = setUp({ microphone: true, insideShell: true, captureSystemAudio: false });
    onboarding.offer();
    onboarding.withdraw();
    expect(onboarding.store.getState().open).toBe(false);
    expect(localStorage.getItem(ONBOARDING_KEY)).toBeNull();
  });
});
