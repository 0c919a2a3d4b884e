// The sign-in screen's state and actions: which face it shows (the provider buttons or the
// password form), the running password, Google, Microsoft or WeChat sign-in, and the messages
// under the buttons and the form.
import { createStore } from "zustand/vanilla";
import { authStore } from "../service/authStore";
import { errorText } from "../service/errorText";
import { cancelDesktopGoogleOAuth, reopenDesktopGoogleOAuth } from "../service/googleSignIn";
import { signInFailureText } from "../service/signInFailure";
import { userFacingError } from "../service/userFacingError";
import { t } from "../strings/i18n";
import { openExternalUrl } from "../platform/bridge";
import { createAccountUrl } from "./signInLinks";
import { showToast } from "../window/toast";

export interface SignInScreenState {
  face: "providers" | "password";
  /** A password sign-in is running. */
  busy: boolean;
  /** A Google sign-in is waiting for the browser. */
  googleRunning: boolean;
  /** A Microsoft sign-in is running. */
  microsoftRunning: boolean;
  /** A WeChat sign-in is running. */
  wechatRunning: boolean;
  /** Shown under the provider buttons. */
  providerMessage: string | null;
  /** Shown under the password form. */
  formError: string | null;
}

const INITIAL: SignInScreenState = {
  face: "providers",
  busy: false,
  googleRunning: false,
  microsoftRunning: false,
  wechatRunning: false,
  providerMessage: null,
  formError: null,
};

// Only the newest Google press may change the screen: an older attempt that ends later is ignored.
let googlePress = 0;

export const signInScreenStore = createStore<SignInScreenState>()(() => INITIAL);

/** The screen as it first shows, with any running Google attempt's result ignored. */
export function resetSignInScreen(): void {
  googlePress += 1;
  signInScreenStore.setState(INITIAL);
}

export function showPasswordForm(): void {
  signInScreenStore.setState({ face: "password", formError: null, providerMessage: null });
}

export function backToProviders(): void {
  if (signInScreenStore.getState().busy) return;
  signInScreenStore.setState({ face: "providers", formError: null });
}

/** Signs in with the form's fields; on success the screen starts over for the next sign-out. */
export async function submitPasswordSignIn(username: string, password: string): Promise<void> {
  if (signInScreenStore.getState().busy) return;
  signInScreenStore.setState({ busy: true, formError: null });
  try {
    await authStore.getState().loginKestova(username, password);
    signInScreenStore.setState(INITIAL);
    showToast(t("login.success"));
  } catch (error) {
    signInScreenStore.setState({ busy: false, formError: userFacingError(error, t("login.failed")) });
  }
}

/** Signs in with Google; the other buttons wait until it ends. */
export async function startGoogleSignIn(): Promise<void> {
  if (signInScreenStore.getState().googleRunning) return;
  const press = ++googlePress;
  signInScreenStore.setState({ googleRunning: true, providerMessage: null });
  try {
    await authStore.getState().loginGoogle();
    if (press !== googlePress) return;
    signInScreenStore.setState(INITIAL);
    showToast(t("login.success"));
  } catch (error) {
    if (press !== googlePress) return;
    const message = signInFailureText(error);
    signInScreenStore.setState({ googleRunning: false, providerMessage: message });
    showToast(message);
  }
}

type WindowProvider = "microsoftRunning" | "wechatRunning";

/** Runs a sign-in whose button shows "…" until it ends; a failure shows below the buttons and as a toast. */
async function runProviderSignIn(running: WindowProvider, login: () => Promise<unknown>): Promise<void> {
  if (signInScreenStore.getState()[running]) return;
  signInScreenStore.setState({ [running]: true, providerMessage: null });
  try {
    await login();
    signInScreenStore.setState(INITIAL);
    showToast(t("login.success"));
  } catch (error) {
    const message = signInFailureText(error);
    signInScreenStore.setState({ [running]: false, providerMessage: message });
    showToast(message);
  }
}

/** Signs in with Microsoft; its button shows "…" until the flow ends. */
export const startMicrosoftSignIn = (): Promise<void> =>
  runProviderSignIn("microsoftRunning", () => authStore.getState().loginMicrosoft());

/** Signs in with WeChat in the program's sign-in window; its button shows "…" until the flow ends. */
export const startWeChatSignIn = (): Promise<void> =>
  runProviderSignIn("wechatRunning", () => authStore.getState().loginWeChat());

/** Stops waiting for Google at once; the running attempt ends as cancelled at its next check. */
export async function cancelGoogleSignIn(): Promise<void> {
  googlePress += 1;
  signInScreenStore.setState({ googleRunning: false, providerMessage: t("login.cancelled") });
  await cancelDesktopGoogleOAuth();
}

export async function reopenGoogleBrowser(): Promise<void> {
  try {
    await reopenDesktopGoogleOAuth();
  } catch (error) {
    showToast(signInFailureText(error));
  }
}

/** A link the browser could not be given (no address configured, or the opener refused it) says why. */
async function openLink(url: () => string): Promise<void> {
  try {
    await openExternalUrl(url());
  } catch (error) {
    const reason = errorText(error);
    if (reason) showToast(reason);
  }
}

export const openCreateAccount = (): Promise<void> => openLink(createAccountUrl);
export const openLegalPage = (url: string): Promise<void> => openLink(() => url);
