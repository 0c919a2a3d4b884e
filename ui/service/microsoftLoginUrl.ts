// The Microsoft sign-in address, for a redirect address, a state and the proof key's challenge.
// Single-sign-on services that have no lookup endpoint (or answer it with a page, an error or
// nothing usable) are sent to their built-in Azure path, which is asked to come back to the same
// redirect address with the same state.
import { authCallRequest } from "./authCall";
import { authRequest } from "./authRequest";
import { assertSsoConfigured } from "./configurationErrors";
import { textField } from "./responseBody";

export const MICROSOFT_FALLBACK_PATH = "/oauth2/authorization/azure";

async function lookUp(base: string, redirectUri: string, state: string, codeChallenge: string): Promise<string> {
  const { url, init } = authCallRequest({
    base,
    path: "/api/public/auth/microsoft/url",
    query: { redirectUri, state, codeChallenge, codeChallengeMethod: "S256" },
    noCache: true,
  });
  const response = await authRequest(url, init);
  if (!response.ok) return "";
  const body = (await response.text()).trim();
  if (!body || body.startsWith("<")) return "";
  const envelope = JSON.parse(body) as { code?: unknown; data?: unknown } | null;
  if (envelope?.code !== 200) return "";
  return textField(envelope.data, "loginUrl");
}

export async function fetchMicrosoftLoginUrl(
  redirectUri: string,
  state: string,
  codeChallenge: string,
): Promise<string> {
  const base = assertSsoConfigured();
  const found = await lookUp(base, redirectUri, state, codeChallenge).catch(() => "");
  return found || `${base}${MICROSOFT_FALLBACK_PATH}?${new URLSearchParams({ redirectUri, state })}`;
}
