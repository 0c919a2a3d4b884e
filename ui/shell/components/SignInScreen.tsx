// The screen shown while nobody is signed in: the welcome, the provider buttons or the password
// form, and the legal footer.
import type { MouseEvent } from "react";
import { t } from "../../strings/i18n";
import { useLocale } from "../../window/hooks";
import { useSignInScreen } from "../useSignInScreen";
import { openLegalPage } from "../signInScreen";
import { PRIVACY_POLICY_URL, TERMS_OF_SERVICE_URL } from "../signInLinks";
import { Logo } from "../../window/components/Logo";
import { PasswordSignInForm } from "./PasswordSignInForm";
import { SignInProviders } from "./SignInProviders";
import { TitleBar } from "./TitleBar";
import { Toast } from "./Toast";

function LegalLink({ url, label, testId }: { url: string; label: string; testId: string }) {
  const open = (event: MouseEvent) => {
    event.preventDefault();
    void openLegalPage(url);
  };
  return (
    <a href={url} className="shell-sign-in-link" data-testid={testId} onClick={open}>
      {label}
    </a>
  );
}

export function SignInScreen() {
  // Chinese runs the sentence together and ends it with a full-width stop.
  const chinese = useLocale() === "zh";
  const gap = chinese ? "" : " ";
  const face = useSignInScreen((state) => state.face);
  return (
    <div className="ui-page" data-testid="sign-in-screen" data-face={face}>
      <TitleBar navigation={false} />
      <main className="ui-page-main shell-sign-in">
        <div className="shell-sign-in-body">
          <Logo size={40} />
          <h1 className="ui-section-heading shell-sign-in-title">{t("login.title")}</h1>
          <p className="ui-body shell-sign-in-subtitle" data-testid="sign-in-subtitle">
            {face === "password" ? t("login.kestovaSubtitle") : t("login.subtitle")}
          </p>
          {face === "password" ? <PasswordSignInForm /> : <SignInProviders />}
        </div>
        <p className="ui-micro shell-sign-in-legal" data-testid="sign-in-legal">
          {t("login.legalPrefix")}
          {gap}
          <LegalLink url={TERMS_OF_SERVICE_URL} label={t("login.terms")} testId="sign-in-terms" />
          {gap}
          {t("login.legalAnd")}
          {gap}
          <LegalLink url={PRIVACY_POLICY_URL} label={t("login.privacy")} testId="sign-in-privacy" />
          {chinese ? "。" : "."}
        </p>
      </main>
      <Toast />
    </div>
  );
}
