// The notice for a failed note operation: the operation's own text, or the connection notice
// when the failure is a technical one (blank included).
import { errorText } from "../service/errorText";
import { isTechnicalText } from "../service/userFacingError";
import { t } from "../strings/i18n";

export function failureNotice(error: unknown, text: string): string {
  const message = errorText(error);
  return !message || isTechnicalText(message) ? t("common.checkNetworkRetry") : text;
}
