// The sign-in screen's state and actions: which face it shows (the provider buttons or the
// password form), the running password sign-in, and the messages under the buttons and the form.
import { createStore } from "zustand/vanilla";
import { authStore } from "../service/authStore";
import { errorText } from "../service/errorText";
import { userFacingError } from "../service/userFacingError";
import { t } from "../strings/i18n";
import { supplementaryText } from "../strings/supplementaryTexts";
import { openExternalUrl } from "./bridge";
import { createAccountUrl } from "./signInLinks";
import { showToast } from "./toast";

/** Providers whose sign-in this version does not offer yet; their names read the same in both languages. */
export type UnavailableProvider = "Google" | "WeChat" | "Microsoft";

export interface SignInScreenState {
  face: "providers" | "password";
  /** A password sign-in is running. */
  busy: boolean;
  /** Shown under the provider buttons. */
  providerMessage: string | null;
  /** Shown under the password form. */
  formError: string | null;
}

const INITIAL: SignInScreenState = { face: "providers", busy: false, providerMessage: null, formError: null };

export const signInScreenStore = createStore<SignInScreenState>()(() => INITIAL);

export function showPasswordForm(): void {
  signInScreenStore.setState({ face: "password", formError: null, providerMessage: null });
}

export function backToProviders(): void {
  if (signInScreenStore.getState().busy) return;
  signInScreenStore.setState({ face: "providers", formError: null });
}

export function pressUnavailableProvider(provider: UnavailableProvider): void {
  const message = supplementaryText("providerNotAvailable", { provider });
  signInScreenStore.setState({ providerMessage: message });
  showToast(message);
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
