// Results of the meeting service, which answers errors with an HTTP status and a body
// holding `message` or `detail`.
import { invalidResponseError, readJsonBody, textField } from "./responseBody";
import { AuthExpiredError, endExpiredSession, isExpiryStatus, isExpiryText } from "./sessionExpiry";

function failureText(response: Response, parsed: unknown): string {
  const fromBody = textField(parsed, "message") || textField(parsed, "detail") || textField(parsed, "code");
  return fromBody || response.statusText || `HTTP ${response.status}`;
}

export async function readServiceJson<T>(response: Response): Promise<T> {
  const body = await readJsonBody(response);
  if (response.ok) {
    if (!body.ok) throw invalidResponseError(response, body.text);
    return body.value as T;
  }
  const text = failureText(response, body.ok ? body.value : undefined);
  if (isExpiryStatus(response.status) || isExpiryText(text)) {
    endExpiredSession();
    throw new AuthExpiredError(text);
  }
  throw new Error(text);
}
