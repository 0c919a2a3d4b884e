// The text shown for a failed update step: the failure's own text, except that a manifest
// whose signature cannot be used gets the release team's instruction.
import { errorText } from "../service/errorText";
import { t } from "../strings/i18n";

/** The refusal of an install while a recording is held. */
export const CAPTURE_BUSY = "CAPTURE_BUSY";

export function isCaptureBusy(error: unknown): boolean {
  return errorText(error) === CAPTURE_BUSY;
}

/** Whether the update server could not be reached (no network, no name, refused) or a download broke off. */
export function isUnreachable(error: unknown): boolean {
  const text = errorText(error);
  return text.startsWith("Could not reach the update server") || text.startsWith("Could not download the update");
}

function isSignatureProblem(text: string): boolean {
  return text.includes("Invalid symbol") || text.includes("PASTE_CONTENTS_OF") || /invalid signature/i.test(text);
}

export function updateErrorMessage(error: unknown, fallback: string): string {
  const text = errorText(error);
  if (isSignatureProblem(text)) return t("settings.updateInvalidSignature");
  return text || fallback;
}
