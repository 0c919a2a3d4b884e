// The sign-in screen's four ways in: Google (through the system browser, with a way to cancel
// or reopen it while it waits), WeChat and Microsoft (in the program's own sign-in window or the
// browser), and the Kestova account form.
import { t } from "../../strings/i18n";
import { useLocale } from "../../window/hooks";
import { useSignInScreen } from "../useSignInScreen";
import {
  cancelGoogleSignIn,
  reopenGoogleBrowser,
  showPasswordForm,
  startGoogleSignIn,
  startMicrosoftSignIn,
  startWeChatSignIn,
} from "../signInScreen";

function GoogleWaiting() {
  return (
    <div className="shell-sign-in-google-wait" data-testid="sign-in-google-wait">
      <p className="ui-body shell-sign-in-message" role="status">
        {t("login.googleBrowserHint")}
      </p>
      <p className="ui-body shell-sign-in-google-links">
        <button
          type="button"
          className="shell-sign-in-link"
          data-testid="sign-in-google-cancel"
          onClick={() => void cancelGoogleSignIn()}
        >
          {t("login.googleCancel")}
        </button>
        <button
          type="button"
          className="shell-sign-in-link"
          data-testid="sign-in-google-reopen"
          onClick={() => void reopenGoogleBrowser()}
        >
          {t("login.googleReopenBrowser")}
        </button>
      </p>
    </div>
  );
}

interface ProviderButtonProps {
  /** Its label, "Sign in with {provider}", reads the same in both languages. */
  provider: "Google" | "WeChat" | "Microsoft";
  testId: string;
  running: boolean;
  disabled?: boolean;
  onClick(): void;
}

/** A provider's button: "…" while its sign-in runs. */
function ProviderButton({ provider, testId, running, disabled = false, onClick }: ProviderButtonProps) {
  return (
    <button
      type="button"
      className="shell-secondary-btn"
      data-testid={testId}
      aria-busy={running}
      disabled={disabled}
      onClick={onClick}
    >
      {running ? "…" : `Sign in with ${provider}`}
    </button>
  );
}

export function SignInProviders() {
  useLocale();
  const message = useSignInScreen((state) => state.providerMessage);
  const googleRunning = useSignInScreen((state) => state.googleRunning);
  const microsoftRunning = useSignInScreen((state) => state.microsoftRunning);
  const wechatRunning = useSignInScreen((state) => state.wechatRunning);
  return (
    <div className="shell-sign-in-options">
      <ProviderButton
        provider="Google"
        testId="sign-in-google"
        running={googleRunning}
        onClick={() => void startGoogleSignIn()}
      />
      {googleRunning && <GoogleWaiting />}
      <ProviderButton
        provider="WeChat"
        testId="sign-in-wechat"
        running={wechatRunning}
        disabled={googleRunning}
        onClick={() => void startWeChatSignIn()}
      />
      <ProviderButton
        provider="Microsoft"
        testId="sign-in-microsoft"
        running={microsoftRunning}
        disabled={googleRunning}
        onClick={() => void startMicrosoftSignIn()}
      />
      <button
        type="button"
        className="shell-primary-btn"
        data-testid="sign-in-kestova"
        disabled={googleRunning}
        onClick={showPasswordForm}
      >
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
