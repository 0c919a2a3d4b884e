// The Kestova account form: user name, password, the sign-in button with its busy state, the
// failure under it, the way back to the other options and the link to create an account.
import { useState, type FormEvent } from "react";
import { t } from "../../strings/i18n";
import { useLocale } from "../../window/hooks";
import { useSignInScreen } from "../useSignInScreen";
import { backToProviders, openCreateAccount, submitPasswordSignIn } from "../signInScreen";

export function PasswordSignInForm() {
  useLocale();
  const busy = useSignInScreen((state) => state.busy);
  const error = useSignInScreen((state) => state.formError);
  const [username, setUsername] = useState("");
  const [password, setPassword] = useState("");
  const submit = (event: FormEvent) => {
    event.preventDefault();
    void submitPasswordSignIn(username, password);
  };
  return (
    <form className="shell-sign-in-form" data-testid="sign-in-form" onSubmit={submit} noValidate>
      <input
        className="ui-input shell-sign-in-field"
        name="username"
        autoComplete="username"
        autoFocus
        placeholder={t("login.usernamePlaceholder")}
        aria-label={t("login.usernamePlaceholder")}
        data-testid="sign-in-username"
        value={username}
        onChange={(event) => setUsername(event.target.value)}
      />
      <input
        className="ui-input shell-sign-in-field"
        name="password"
        type="password"
        autoComplete="current-password"
        placeholder={t("login.passwordPlaceholder")}
        aria-label={t("login.passwordPlaceholder")}
        data-testid="sign-in-password"
        value={password}
        onChange={(event) => setPassword(event.target.value)}
      />
      <button
        type="submit"
        className="shell-primary-btn"
        disabled={busy}
        aria-busy={busy}
        data-testid="sign-in-continue"
      >
        {busy ? t("login.signingIn") : t("login.continue")}
      </button>
      {error && (
        <p className="shell-sign-in-error" role="alert" data-testid="sign-in-error">
          {error}
        </p>
      )}
      <button
        type="button"
        className="shell-sign-in-link"
        disabled={busy}
        data-testid="sign-in-back"
        onClick={backToProviders}
      >
        {t("login.backToOptions")}
      </button>
      <button
        type="button"
        className="shell-sign-in-link"
        data-testid="sign-in-create-account"
        onClick={() => void openCreateAccount()}
      >
        {t("login.registerKestova")}
      </button>
    </form>
  );
}
