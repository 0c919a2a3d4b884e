// Why an edit of the enhanced note did not reach the service, and the toast that says so.
import { errorText } from "../service/errorText";
import { isTechnicalText } from "../service/userFacingError";
import { t } from "../strings/i18n";

export type SaveFailureClass = "network" | "output" | "meeting" | "other";

const OUTPUT_GONE = ["template output not found", "invalid output id", "only completed template outputs"];
const MEETING_GONE = ["meeting not found", "invalid meeting id", "cannot be saved to the cloud"];

export function saveFailureClass(error: unknown): SaveFailureClass {
  const text = errorText(error);
  if (!text || isTechnicalText(text)) return "network";
  const lower = text.toLowerCase();
  if (OUTPUT_GONE.some((marker) => lower.includes(marker))) return "output";
  if (MEETING_GONE.some((marker) => lower.includes(marker))) return "meeting";
  return "other";
}

const TOAST_KEYS: Record<SaveFailureClass, string> = {
  network: "enhanced.saveFailedNetwork",
  output: "enhanced.saveFailedOutput",
  meeting: "enhanced.saveFailedMeeting",
  other: "enhanced.saveFailedGeneric",
};

export function saveFailureToast(failure: SaveFailureClass): string {
  return t(TOAST_KEYS[failure]);
}
