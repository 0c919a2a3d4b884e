// The one-time audio onboarding dialog. Escape, the close button, "Not now" and a click outside
// put it aside (not while a check runs).
import { useStore } from "zustand";
import { useLocale, useNotes } from "../../window/hooks";
import { ModalDialog } from "../../window/components/ModalDialog";
import { t } from "../../strings/i18n";
import { windowOnboarding } from "../windowOnboarding";

export function OnboardingDialog() {
  useLocale();
  const onboarding = windowOnboarding();
  const { open, step, working } = useStore(onboarding.store);
  const captureSystemAudio = useNotes((state) => state.settings.captureSystemAudio);
  if (!open) return null;
  const intro = step === "intro";
  return (
    <ModalDialog
      titleId="onboarding-title"
      title={t(intro ? "permission.onboardingTitle" : "permission.onboardingSystemTitle")}
      onDismiss={() => onboarding.dismiss()}
      backdropTestId="onboarding-backdrop"
      close={{ label: t("common.close"), testId: "onboarding-close", disabled: working }}
      aria-describedby="onboarding-description"
      aria-busy={working}
      data-testid="onboarding-dialog"
      data-step={step}
    >
      <div className="ui-modal-body">
        <p id="onboarding-description" className="ui-body">
          {intro
            ? t(captureSystemAudio ? "permission.onboardingDescriptionAll" : "permission.onboardingDescriptionMic")
            : t("permission.onboardingSystemDescription")}
        </p>
        {intro && <p className="ui-body audio-onboarding-note">{t("permission.onboardingDescriptionControl")}</p>}
      </div>
      <div className="ui-modal-footer">
        <button
          type="button"
          className="shell-primary-btn"
          disabled={working}
          data-testid="onboarding-continue"
          onClick={() => void (intro ? onboarding.proceed() : onboarding.shareSystemAudio())}
        >
          {working
            ? t("permission.onboardingWorking")
            : t(intro ? "permission.onboardingContinue" : "permission.onboardingAllowSystem")}
        </button>
        <button
          type="button"
          className="shell-secondary-btn"
          disabled={working}
          data-testid="onboarding-skip"
          onClick={() => onboarding.dismiss()}
        >
          {t("permission.onboardingSkip")}
        </button>
      </div>
    </ModalDialog>
  );
}
