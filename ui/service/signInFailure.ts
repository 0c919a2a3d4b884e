// Texts for sign-in failures, which often arrive as codes from the core or the service.
import { t } from "../strings/i18n";
import { errorText } from "./errorText";
import { userFacingError } from "./userFacingError";

// Tested in this order; a message matches when it is the code or ends with it.
const SIGN_IN_FAILURE_CODES: ReadonlyArray<readonly [code: string, key: string]> = [
  ["LOGIN_CANCELLED", "login.cancelled"],
  ["LOGIN_TIMEOUT", "login.timeout"],
  ["LOGIN_UNREACHABLE", "login.unreachable"],
  ["ACCOUNT_NEEDS_BINDING", "login.needsBinding"],
  ["ORG_NOT_ALLOWED", "login.orgNotAllowed"],
  ["GOOGLE_NOT_CONFIGURED", "login.unreachable"],
  ["LOGIN_FAILED", "login.failed"],
];

export function signInFailureText(error: unknown): string {
  const message = errorText(error);
  const match = SIGN_IN_FAILURE_CODES.find(([code]) => message.endsWith(code));
  return match ? t(match[1]) : userFacingError(error, t("login.failed"));
}
