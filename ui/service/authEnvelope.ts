// The {code, message, data} envelope of the sign-in, token and profile endpoints.
import { invalidResponseError, readJsonBody, textField } from "./responseBody";

export interface ServiceEnvelope<T> {
  code: number;
  message: string;
  data: T;
}

export async function readAuthEnvelope<T>(response: Response): Promise<T> {
  const body = await readJsonBody(response);
  if (!body.ok) throw invalidResponseError(response, body.text);
  const envelope = (typeof body.value === "object" && body.value !== null ? body.value : {}) as Partial<
    ServiceEnvelope<T>
  >;
  if (!response.ok || envelope.code !== 200 || envelope.data === undefined || envelope.data === null) {
    throw new Error(textField(envelope, "message") || response.statusText || "Kestova API request failed");
  }
  return envelope.data;
}
