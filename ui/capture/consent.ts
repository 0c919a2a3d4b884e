// The user's go-ahead for a recording: whether the computer's sound may be captured, and the
// confirmation that all participants were informed.
import { t } from "../strings/i18n";
import type { CaptureContext } from "./captureContext";

export type Consent = "all" | "mic_only";

/** The capture consent: asked for only in the browser, until the audio onboarding was done. */
export async function captureConsent(ctx: CaptureContext): Promise<Consent> {
  const { deps } = ctx;
  if (!ctx.settings().captureSystemAudio) return "mic_only";
  if (deps.insideShell() || deps.consent.remembered() || deps.consent.onboardingDone()) return "all";
  const allowAll = await deps.confirm({
    title: t("consent.title"),
    message: t("consent.subtitle"),
    confirmLabel: t("consent.allowAll"),
    cancelLabel: t("consent.micOnly"),
  });
  return allowAll ? "all" : "mic_only";
}

/** "Before you start": true once the user ticked the box and chose "Start capture". */
export function confirmParticipantsInformed(ctx: CaptureContext): Promise<boolean> {
  return ctx.deps.confirm({
    title: t("capture.startTranscriptConfirmTitle"),
    message: t("capture.startTranscriptConfirmMessage"),
    checkboxLabel: t("capture.startTranscriptConfirmCheckbox"),
    confirmLabel: t("capture.startTranscriptConfirmStart"),
    cancelLabel: t("common.cancel"),
  });
}
