// The one-time audio onboarding dialog. Escape, the close button, "Not now" and a click outside
// put it aside (not while a check runs).
import { useEffect } from "react";
import { useStore } from "zustand";
import { useLocale, useNotes } from "../../shell/hooks";
import { CloseIcon } from "../../shell/components/icons";
import { t } from "../../strings/i18n";
import { windowOnboarding } from "../windowOnboarding";

export function OnboardingDialog() {
  useLocale();
  const onboarding = windowOnboarding();
  const { open, step, working } = useStore(onboarding.store);
  const captureSystemAudio = useNotes((state) => state.settings.captureSystemAudio);
  useEffect(() => {
    if (!open) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape") onboarding.dismiss();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [open, onboarding]);
  if (!open) return null;
  const intro = step === "intro";
  return (
    <div
      className="ui-modal-overlay"
      data-testid="onboarding-backdrop"
      onClick={(event) => event.target === event.currentTarget && onboarding.dismiss()}
    >
      <div
        className="ui-modal"
        role="dialog"
        aria-modal="true"
        aria-labelledby="onboarding-title"
        aria-describedby="onboarding-description"
        aria-busy={working}
        data-testid="onboarding-dialog"
        data-step={step}
      >
        <div className="ui-modal-header">
          <h2 id="onboarding-title" className="shell-dialog-title">
            {t(intro ? "permission.onboardingTitle" : "permission.onboardingSystemTitle")}
          </h2>
          <button
            type="button"
            className="ui-icon-btn"
            aria-label={t("common.close")}
            disabled={working}
            data-testid="onboarding-close"
            onClick={() => onboarding.dismiss()}
          >
            <CloseIcon />
          </button>
        </div>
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
      </div>
    </div>
  );
}
