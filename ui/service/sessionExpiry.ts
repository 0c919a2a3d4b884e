// An expired sign-in: recognised from the status or the service's text, it signs the user out
// once per burst of failing calls and shows one notice.
import { t } from "../strings/i18n";
import { authStore } from "./authStore";
import { errorText } from "./errorText";
import { getStoredSession } from "./storedSession";
import { showNotice } from "./toastSink";

export class AuthExpiredError extends Error {
  constructor(message: string) {
    super(message);
    this.name = "AuthExpiredError";
  }
}

const EXPIRY_MARKERS = [
  "invalid jwt",
  "signature has expired",
  "token has expired",
  "jwt expired",
  "expired signature",
  "not authenticated",
  "authentication failed",
];

export function isExpiryText(text: string): boolean {
  const lower = text.trim().toLowerCase();
  return EXPIRY_MARKERS.some((marker) => lower.includes(marker));
}

export function isExpiryStatus(status: number): boolean {
  return status === 401 || status === 403;
}

/** An `AuthExpiredError`, or any failure whose text says the sign-in expired. */
export function isAuthExpired(error: unknown): boolean {
  return error instanceof AuthExpiredError || isExpiryText(errorText(error));
}

let expiryUnderWay = false;

/** Signs out with the expiry notice, unless that already happened during this turn of the event loop. */
export function endExpiredSession(): void {
  if (expiryUnderWay) return;
  if (!authStore.getState().session && !getStoredSession()) return;
  expiryUnderWay = true;
  setTimeout(() => {
    expiryUnderWay = false;
  }, 0);
  authStore.getState().logout();
  showNotice(t("login.sessionExpired"));
}
