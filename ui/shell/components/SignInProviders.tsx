// The sign-in screen's four ways in. Only the Kestova account is offered in this version; the
// other buttons say so when pressed.
import { t } from "../../strings/i18n";
import { useLocale, useSignInScreen } from "../hooks";
import { pressUnavailableProvider, showPasswordForm, type UnavailableProvider } from "../signInScreen";

const PROVIDERS: ReadonlyArray<{ name: UnavailableProvider; testId: string }> = [
  { name: "Google", testId: "sign-in-google" },
  { name: "WeChat", testId: "sign-in-wechat" },
  { name: "Microsoft", testId: "sign-in-microsoft" },
];

export function SignInProviders() {
  useLocale();
  const message = useSignInScreen((state) => state.providerMessage);
  return (
    <div className="shell-sign-in-options">
      {PROVIDERS.map(({ name, testId }) => (
        <button
          key={name}
          type="button"
          className="shell-secondary-btn"
          data-testid={testId}
          onClick={() => pressUnavailableProvider(name)}
        >
          {`Sign in with ${name}`}
        </button>
      ))}
      <button type="button" className="shell-primary-btn" data-testid="sign-in-kestova" onClick={showPasswordForm}>
        {t("login.kestova")}
      </button>
      {message && (
        <p className="ui-body shell-sign-in-message" role="status" data-testid="sign-in-provider-message">
          {message}
        </p>
      )}
    </div>
  );
}
