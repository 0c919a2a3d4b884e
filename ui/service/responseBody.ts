// Reading a service response body as JSON, with the failure text used when it is not JSON.

export type ParsedBody = { ok: true; value: unknown } | { ok: false; text: string };

export async function readJsonBody(response: Response): Promise<ParsedBody> {
  const text = await response.text();
  try {
    return { ok: true, value: JSON.parse(text) };
  } catch {
    return { ok: false, text };
  }
}

export function invalidResponseError(response: Response, body: string): Error {
  const snippet = body.trim().slice(0, 120) || response.statusText || "empty body";
  return new Error(`Invalid response from Kestova API (HTTP ${response.status}): ${snippet}`);
}

/** The named field of a parsed object when it is a non-blank text (or a number). */
export function textField(value: unknown, name: string): string {
  if (typeof value !== "object" || value === null) return "";
  const field = (value as Record<string, unknown>)[name];
  if (typeof field === "number") return String(field);
  return typeof field === "string" ? field.trim() : "";
}
