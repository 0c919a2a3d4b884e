// Errors of audio work: cancellations as "AbortError"s, and the test that tells a refused
// permission apart from other failures (a refusal is not retried).

export function abortError(message: string): Error {
  const error = new Error(message);
  error.name = "AbortError";
  return error;
}

export const OPERATION_CANCELLED = "Audio operation cancelled";
export const SOURCE_DISABLED = "Audio source disabled";
export const SOURCE_CANCELLED = "Audio source cancelled";
export const MICROPHONE_REQUEST_CANCELLED = "Microphone request cancelled";

export function errorName(error: unknown): string {
  return typeof error === "object" && error !== null && "name" in error ? String(error.name) : "";
}

/** The text of a failure: a rejected command's text, or an error's message. */
export function errorText(error: unknown): string {
  if (typeof error === "string") return error;
  if (typeof error === "object" && error !== null && "message" in error) return String(error.message);
  return error === undefined || error === null ? "" : String(error);
}

const PERMISSION_WORDING = /permission|not authorized|access.denied|blocked|tcc|权限|被阻止/i;

export function isPermissionError(error: unknown): boolean {
  const name = errorName(error);
  if (name === "NotAllowedError" || name === "SecurityError") return true;
  return PERMISSION_WORDING.test(errorText(error));
}
