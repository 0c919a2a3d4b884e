// The sign-in, token and profile endpoints of the web service.
import { callAuthEndpoint } from "./authCall";
import { assertKestovaApiConfigured, assertSsoConfigured } from "./configurationErrors";
import type { SignInData } from "./signInSession";

export interface GoogleDesktopStatus {
  /** "READY", "FAILED", "EXPIRED", "CONSUMED"; anything else means still waiting. */
  status?: string;
  errorCode?: string;
}

export interface UserProfile {
  avatarUrl?: string;
  avatar?: string;
  displayName?: string;
  email?: string;
}

export async function loginByCredentials(username: string, password: string): Promise<SignInData> {
  return callAuthEndpoint<SignInData>({
    base: assertKestovaApiConfigured(),
    path: "/api/auth/login",
    method: "POST",
    body: { username, password },
  });
}

export async function testLogin(username: string): Promise<SignInData> {
  return callAuthEndpoint<SignInData>({
    base: assertKestovaApiConfigured(),
    path: "/api/public/auth/test-login",
    method: "POST",
    body: { username },
  });
}

export async function fetchGoogleDesktopStatus(transactionId: string): Promise<GoogleDesktopStatus> {
  return callAuthEndpoint<GoogleDesktopStatus>({
    base: assertKestovaApiConfigured(),
    path: "/api/public/auth/google/desktop/status",
    query: { transactionId },
    noCache: true,
  });
}

export async function loginByMicrosoftCode(
  code: string,
  redirectUri: string,
  codeVerifier: string,
): Promise<SignInData> {
  return callAuthEndpoint<SignInData>({
    base: assertSsoConfigured(),
    path: "/api/public/auth/microsoft/callback",
    method: "POST",
    body: { code, redirectUri, codeVerifier },
  });
}

export async function fetchWechatLoginUrl(redirectUri: string, state: string, scene: string): Promise<string> {
  const data = await callAuthEndpoint<{ loginUrl?: unknown }>({
    base: assertKestovaApiConfigured(),
    path: "/api/public/auth/wechat/url",
    query: { redirectUri, state, scene },
    noCache: true,
  });
  const loginUrl = typeof data.loginUrl === "string" ? data.loginUrl.trim() : "";
  if (!loginUrl) throw new Error("WeChat login URL missing from Kestova API");
  return loginUrl;
}

export async function loginByWechatCode(code: string, state: string, scene: string): Promise<SignInData> {
  return callAuthEndpoint<SignInData>({
    base: assertKestovaApiConfigured(),
    path: "/api/public/auth/wechat/callback",
    method: "POST",
    body: { code, state, scene },
  });
}

export async function fetchUserProfile(userId: string, token: string): Promise<UserProfile> {
  return callAuthEndpoint<UserProfile>({
    base: assertSsoConfigured(),
    path: `/api/users/${encodeURIComponent(userId)}`,
    token,
    noCache: true,
  });
}
