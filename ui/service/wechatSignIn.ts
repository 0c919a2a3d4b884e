// Signing in with WeChat: the service gives the provider's page, the core shows it in its own
// sign-in window and hands back the code that the provider sent to the maker's redirect page,
// and the service turns the code into a session. One WeChat sign-in runs at a time.
import { invoke, isInsideDesktopShell } from "../platform/bridge";
import { assertKestovaApiConfigured } from "./configurationErrors";
import { wechatRedirectUri } from "./serviceBases";
import { fetchWechatLoginUrl, loginByWechatCode } from "./signInClient";
import { mapCEndLoginToSession } from "./signInSession";
import { persistSession, type StoredSession } from "./storedSession";
import { userFacingError } from "./userFacingError";

export const WECHAT_SCENE = "desktop";
export const WECHAT_STATE_PREFIX = "kestova_desktop_";
const FAILED = "WeChat sign-in failed.";

let inProgress = false;

/** "kestova_desktop_" and 16 random bytes in base64url without padding (22 characters). */
export function newWeChatState(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  const base64 = btoa(String.fromCharCode(...bytes));
  return WECHAT_STATE_PREFIX + base64.replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

async function signIn(): Promise<StoredSession> {
  const state = newWeChatState();
  assertKestovaApiConfigured();
  const redirectUri = wechatRedirectUri();
  const authUrl = await fetchWechatLoginUrl(redirectUri, state, WECHAT_SCENE);
  const captured = await invoke<{ code: string; state: string }>("wechat_oauth_capture_code", {
    authUrl,
    redirectUri,
    state,
  });
  const data = await loginByWechatCode(captured.code, captured.state, WECHAT_SCENE);
  if (data.token === undefined || data.token === null || data.token === "") {
    throw new Error("WeChat login response missing token");
  }
  return persistSession(mapCEndLoginToSession(data, "wechat"));
}

/** Runs one WeChat sign-in to its end and stores the session; publishing it is the caller's part. */
export async function runDesktopWeChatOAuth(): Promise<StoredSession> {
  if (!isInsideDesktopShell()) throw new Error("WeChat sign-in is only available in the Kestova Penvale desktop app.");
  if (inProgress) throw new Error("WeChat sign-in is already in progress.");
  inProgress = true;
  try {
    return await signIn();
  } catch (error) {
    throw new Error(userFacingError(error, FAILED), { cause: error });
  } finally {
    inProgress = false;
  }
}

/** The sign-in screen's WeChat button. */
export const loginWithWeChat = (): Promise<StoredSession> => runDesktopWeChatOAuth();
