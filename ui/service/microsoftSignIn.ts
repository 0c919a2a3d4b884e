// Signing in with Microsoft through the single-sign-on service. The flow ends in one of three
// ways: the core's loopback receiver hands back a code, the core's in-app window hands back a
// callback address carrying the session, or the system browser comes back through a deep link.
// One sign-in is pending at a time; a state, once processed, is never processed again. A code is
// exchanged with the sign-in's proof key; a session in a callback address counts only at the
// sign-in's own redirect address with its state, and only once the service has confirmed the
// token. Any other redirect is ignored and logged without its query.
import { invoke, isInsideDesktopShell } from "../platform/bridge";
import { assertSsoConfigured } from "./configurationErrors";
import { fetchMicrosoftLoginUrl, MICROSOFT_FALLBACK_PATH } from "./microsoftLoginUrl";
import { enrichSessionFromUserProfile } from "./profileEnrichment";
import { microsoftRedirectUri, ssoBase, webApiBase } from "./serviceBases";
import { createProofKey } from "./proofKey";
import { fetchUserProfile, loginByMicrosoftCode } from "./signInClient";
import { mapCEndLoginToSession } from "./signInSession";
import { persistSession, type StoredSession } from "./storedSession";
import { attachKestovaJwtIfConfigured } from "./tokenExchange";
import { userFacingError } from "./userFacingError";

const FAILED = "Microsoft sign-in failed.";

interface PendingMicrosoftSignIn {
  state: string;
  redirectUri: string;
  codeVerifier: string;
  resolve(session: StoredSession): void;
  reject(error: Error): void;
}

let pending: PendingMicrosoftSignIn | null = null;
const processedStates = new Set<string>();

function randomHexState(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");
}

/** Takes the pending sign-in so that exactly one outcome settles it. */
function settle(state: string): PendingMicrosoftSignIn | null {
  if (!pending || pending.state !== state) return null;
  const taken = pending;
  pending = null;
  processedStates.add(state);
  return taken;
}

/** Enriches a Microsoft session from the profile and, where two services differ, exchanges its token. */
export async function finalizeMicrosoftDesktopSession(session: StoredSession): Promise<StoredSession> {
  const enriched = await enrichSessionFromUserProfile(session);
  const api = webApiBase();
  const sso = ssoBase();
  return api && sso && api !== sso ? attachKestovaJwtIfConfigured(enriched) : enriched;
}

async function finishWith(taken: PendingMicrosoftSignIn, makeSession: () => Promise<StoredSession>): Promise<void> {
  try {
    taken.resolve(persistSession(await finalizeMicrosoftDesktopSession(await makeSession())));
  } catch (error) {
    taken.reject(new Error(userFacingError(error, FAILED)));
  }
}

const absent = (value: string | null): string => {
  const text = (value ?? "").trim();
  return text === "null" || text === "undefined" ? "" : text;
};

/** The raw text after `marker` up to the first of `ends`, or null when `marker` is missing. */
function rawBetween(query: string, marker: string, ends: string[]): string | null {
  const at = query.indexOf(marker);
  if (at < 0) return null;
  const rest = query.slice(at + marker.length);
  const end = Math.min(...ends.map((e) => rest.indexOf(e)).filter((i) => i >= 0), rest.length);
  return rest.slice(0, end);
}

/**
 * The picture address of a token redirect. It arrives unencoded and may itself hold "&", so it
 * runs up to the next known key rather than the next "&".
 */
export function pictureFromTokenRedirect(query: string): string {
  const raw =
    rawBetween(query, "avatarUrl=", ["&departmentId=", "&role="]) ??
    rawBetween(query, "avatar=", ["&avatarUrl=", "&departmentId=", "&role="]) ??
    "";
  const spaced = raw.replace(/\+/g, " ");
  let decoded: string;
  try {
    decoded = decodeURIComponent(spaced);
  } catch {
    decoded = spaced;
  }
  return /^https?:\/\//i.test(decoded) ? decoded : "";
}

export function isTokenRedirect(url: string): boolean {
  try {
    const params = new URL(url).searchParams;
    return params.has("token") && params.has("userId") && params.has("username");
  } catch {
    return false;
  }
}

/** Whether `url` is the pending sign-in's redirect address (scheme, host, port and path) with its state. */
function isPendingCallback(url: URL, expected: PendingMicrosoftSignIn): boolean {
  const redirect = new URL(expected.redirectUri);
  return (
    url.protocol === redirect.protocol &&
    url.host === redirect.host &&
    url.pathname === redirect.pathname &&
    url.searchParams.get("state") === expected.state
  );
}

function logIgnoredRedirect(url: URL): void {
  console.warn("[oauth] ignored a Microsoft sign-in redirect to", `${url.protocol}//${url.host}${url.pathname}`);
}

/**
 * Completes the pending sign-in from a callback address that carries the session in its query,
 * once the service answers the profile of that user with that token.
 */
export async function completeTokenRedirect(url: string): Promise<void> {
  if (!pending) return;
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    console.warn("[oauth] ignored a Microsoft sign-in redirect that is no address");
    return;
  }
  if (!isPendingCallback(parsed, pending)) return logIgnoredRedirect(parsed);
  const params = parsed.searchParams;
  const taken = settle(pending.state);
  if (!taken) return;
  await finishWith(taken, async () => {
    const picture = pictureFromTokenRedirect(parsed.search.replace(/^\?/, ""));
    const session = mapCEndLoginToSession(
      {
        token: absent(params.get("token")),
        userId: absent(params.get("userId")),
        username: absent(params.get("username")),
        email: absent(params.get("email")) || undefined,
        displayName: absent(params.get("displayName")) || undefined,
        ...(picture ? { avatarUrl: picture } : {}),
      },
      "microsoft",
    );
    await fetchUserProfile(session.user.id, session.token);
    return session;
  });
}

/** Completes the pending sign-in from a code; a stale, unknown or already processed state is ignored. */
export async function completeCodeRedirect(code: string, state: string): Promise<void> {
  if (processedStates.has(state)) return;
  const taken = settle(state);
  if (!taken) return;
  await finishWith(taken, async () => {
    const data = await loginByMicrosoftCode(code, taken.redirectUri, taken.codeVerifier);
    if (data.token === undefined || data.token === null || data.token === "") {
      throw new Error("Microsoft login response missing token");
    }
    return mapCEndLoginToSession(data, "microsoft");
  });
}

const CALLBACK_PATHS = ["oauth/microsoft/callback", "oauth/microsoft", "microsoft/callback"];

/** A link the system browser sent back: a token redirect, or a "kestova:" callback with code and state. */
export async function handleMicrosoftOAuthDeepLink(link: string): Promise<void> {
  if (isTokenRedirect(link) && pending) return completeTokenRedirect(link);
  let text = link.trim();
  if (/^kestova:\/[^/]/i.test(text)) text = `kestova://${text.slice("kestova:/".length)}`;
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return;
  }
  if (url.protocol !== "kestova:") return;
  const strip = (value: string) => value.replace(/^\/+|\/+$/g, "");
  const hostAndPath = strip(`${url.host}${url.pathname}`);
  const pathOnly = strip(url.pathname);
  const matches = (value: string) => CALLBACK_PATHS.some((path) => value === path || value.endsWith(`/${path}`));
  if (!matches(hostAndPath) && !matches(pathOnly)) return;
  const code = url.searchParams.get("code");
  const state = url.searchParams.get("state");
  if (code === null || state === null) return;
  await completeCodeRedirect(code, state);
}

/** Runs one Microsoft sign-in to its end and stores the session; publishing it is the caller's part. */
export async function runDesktopMicrosoftOAuth(): Promise<StoredSession> {
  if (!isInsideDesktopShell())
    throw new Error("Microsoft sign-in is only available in the Kestova Penvale desktop app.");
  const base = assertSsoConfigured();
  if (pending) throw new Error("Microsoft sign-in is already in progress.");
  const state = randomHexState();
  const redirectUri = microsoftRedirectUri();
  const proofKey = await createProofKey();
  const authUrl = await fetchMicrosoftLoginUrl(redirectUri, state, proofKey.challenge).catch((error: unknown) => {
    throw new Error(userFacingError(error, FAILED));
  });
  const outcome = new Promise<StoredSession>((resolve, reject) => {
    pending = { state, redirectUri, codeVerifier: proofKey.verifier, resolve, reject };
  });
  const fail = (error: unknown) => {
    const taken = settle(state);
    taken?.reject(new Error(userFacingError(error, FAILED)));
  };
  if (authUrl.includes(MICROSOFT_FALLBACK_PATH)) {
    invoke<string>("microsoft_oauth_capture_token", {
      authUrl,
      expectedCallbackOrigin: base,
      expectedCallbackUrl: redirectUri,
    }).then(async (callbackUrl) => {
      await completeTokenRedirect(callbackUrl);
      // The window has closed: an address it ended on that was not this sign-in's ends the sign-in.
      fail(new Error(FAILED));
    }, fail);
  } else {
    invoke<{ code: string; state: string }>("oauth_loopback_capture_code", { authUrl, redirectUri, state }).then(
      (captured) => completeCodeRedirect(captured.code, captured.state),
      fail,
    );
  }
  return outcome;
}

/** The sign-in screen's Microsoft button. */
export const loginWithMicrosoft = (): Promise<StoredSession> => runDesktopMicrosoftOAuth();
