// The one-time audio onboarding after the first sign-in: it asks for the microphone (and the
// computer's sound where that is wanted), reports what was granted, and never returns once it
// was finished or put aside.
import { createStore, type StoreApi } from "zustand/vanilla";
import type { MicrophoneCheck, SystemAudioCheck } from "./permissionChecks";

export const ONBOARDING_KEY = "kestova-penvale-permissions-onboarding-v2";
const DONE = "done";

export type OnboardingStep = "intro" | "system-audio";

export interface OnboardingState {
  open: boolean;
  step: OnboardingStep;
  working: boolean;
}

export interface OnboardingDependencies {
  storage(): Pick<Storage, "getItem" | "setItem"> | null;
  checkMicrophone(): Promise<MicrophoneCheck>;
  checkSystemAudio(): Promise<SystemAudioCheck>;
  insideShell(): boolean;
  /** The user's setting "Capture all computer audio". */
  captureSystemAudio(): boolean;
  /** Shows the outcome (a string-table key) to the user. */
  announce(key: string): void;
}

export interface Onboarding {
  store: StoreApi<OnboardingState>;
  /** Opens the dialog unless it was done before. */
  offer(): void;
  proceed(): Promise<void>;
  shareSystemAudio(): Promise<void>;
  /** "Not now", close, Escape or a click outside: done without a message (ignored while working). */
  dismiss(): void;
  /** Closes the dialog without marking it done (the user signed out). */
  withdraw(): void;
}

export function createOnboarding(deps: OnboardingDependencies): Onboarding {
  const store = createStore<OnboardingState>()(() => ({ open: false, step: "intro", working: false }));
  let microphoneGranted = false;

  function isDone(): boolean {
    try {
      return deps.storage()?.getItem(ONBOARDING_KEY) === DONE;
    } catch {
      return false;
    }
  }

  function markDone(): void {
    try {
      deps.storage()?.setItem(ONBOARDING_KEY, DONE);
    } catch {
      // Not remembered: the dialog comes back next time, which loses nothing.
    }
  }

  function finish(key: string | null): void {
    markDone();
    store.setState({ open: false, working: false, step: "intro" });
    if (key) deps.announce(key);
  }

  function systemOutcome(system: boolean): string {
    if (microphoneGranted && system) return "permission.onboardingAllOk";
    if (microphoneGranted) return "permission.onboardingPartial";
    return "permission.onboardingIncomplete";
  }

  async function working(task: () => Promise<void>): Promise<void> {
    if (store.getState().working || !store.getState().open) return;
    store.setState({ working: true });
    try {
      await task();
    } finally {
      if (store.getState().working) store.setState({ working: false });
    }
  }

  return {
    store,
    offer() {
      if (!store.getState().open && !isDone()) store.setState({ open: true, step: "intro", working: false });
    },
    proceed: () =>
      working(async () => {
        microphoneGranted = (await deps.checkMicrophone()).granted;
        if (!deps.captureSystemAudio()) {
          finish(microphoneGranted ? "permission.onboardingMicOk" : "permission.onboardingIncomplete");
        } else if (deps.insideShell()) {
          finish(systemOutcome((await deps.checkSystemAudio()).granted));
        } else if (!microphoneGranted) {
          finish("permission.onboardingIncomplete");
        } else {
          store.setState({ step: "system-audio" });
        }
      }),
    shareSystemAudio: () =>
      working(async () => {
        finish(systemOutcome((await deps.checkSystemAudio()).granted));
      }),
    dismiss() {
      if (store.getState().open && !store.getState().working) finish(null);
    },
    withdraw() {
      store.setState({ open: false, working: false, step: "intro" });
    },
  };
}
