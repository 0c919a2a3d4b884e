// The text shown for a failed update step: the failure's own text, except that a manifest
// whose signature cannot be used gets the release team's instruction.
import { errorText } from "../service/errorText";
import { t } from "../strings/i18n";

/** The refusal of an install while a recording is held. */
export const CAPTURE_BUSY = "CAPTURE_BUSY";

export function isCaptureBusy(error: unknown): boolean {
  return errorText(error) === CAPTURE_BUSY;
}

function isSignatureProblem(text: string): boolean {
  return text.includes("Invalid symbol") || text.includes("PASTE_CONTENTS_OF") || /invalid signature/i.test(text);
}

export function updateErrorMessage(error: unknown, fallback: string): string {
  const text = errorText(error);
  if (isSignatureProblem(text)) return t("settings.updateInvalidSignature");
  return text || fallback;
}
