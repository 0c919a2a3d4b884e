// Where the sign-in screen goes. Signing in from here is not available yet; the page says so
// and offers nothing else.
import { t } from "../../strings/i18n";
import { useLocale } from "../hooks";
import { UNTRANSLATED } from "../untranslatedTexts";
import { Logo } from "./Logo";
import { TitleBar } from "./TitleBar";
import { Toast } from "./Toast";

export function SignInPlaceholder() {
  useLocale();
  return (
    <div className="ui-page" data-testid="sign-in-placeholder">
      <TitleBar navigation={false} />
      <div className="shell-centred">
        <Logo size={40} />
        <h1 className="ui-section-heading">{t("login.title")}</h1>
        <p className="ui-body shell-centred-text">{UNTRANSLATED.signInComingSoon}</p>
      </div>
      <Toast />
    </div>
  );
}
