import { createHash } from "node:crypto";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { KestovaShell } from "../platform/bridge";
import { handleMicrosoftOAuthDeepLink, pictureFromTokenRedirect, runDesktopMicrosoftOAuth } from "./microsoftSignIn";
import { MICROSOFT_REDIRECT_URI } from "./serviceBases";

const SSO = "http://127.0.0.1:9";
const FALLBACK = `${SSO}/oauth2/authorization/azure`;

type Captured = { code: string; state: string };

/**
 * A shell whose service answers the address lookup (`loginUrl`, or nothing: the fallback), the
 * code exchange and the profile of user 7 for the token "t-7", and whose loopback receiver or
 * sign-in window waits until the test releases it (or never, when a deep link wins).
 */
function microsoftShell({ loginUrl = "https://login.test/authorize" }: { loginUrl?: string } = {}) {
  const exchanged: unknown[] = [];
  const lookups: URL[] = [];
  const profiles: string[] = [];
  const capture: { command?: string; args?: Record<string, unknown>; release?: (value: unknown) => void } = {};
  const capturing = new Promise<void>((announce) => {
    window.kestovaShell = {
      config: { apiBase: SSO, ssoBase: SSO },
      invoke: async (command: string, args?: Record<string, unknown>) => {
        if (command === "oauth_loopback_capture_code" || command === "microsoft_oauth_capture_token") {
          Object.assign(capture, { command, args });
          announce();
          return new Promise((resolve) => (capture.release = resolve));
        }
        const request = args?.request as { url: string; body?: string; headers?: Record<string, string> };
        const url = new URL(request.url);
        if (url.pathname === "/api/public/auth/microsoft/url") {
          lookups.push(url);
          return loginUrl
            ? { status: 200, body: JSON.stringify({ code: 200, data: { loginUrl } }) }
            : { status: 404, body: "" };
        }
        if (url.pathname === "/api/public/auth/microsoft/callback") {
          exchanged.push(JSON.parse(request.body!));
          return {
            status: 200,
            body: JSON.stringify({ code: 200, data: { token: "h.p.s", userId: "u-1", username: "mia" } }),
          };
        }
        if (url.pathname.startsWith("/api/users/")) {
          const authorization = Object.entries(request.headers ?? {}).find(([name]) => /^authorization$/i.test(name));
          profiles.push(`${url.pathname} ${authorization?.[1] ?? ""}`);
          return url.pathname === "/api/users/7" && authorization?.[1] === "Bearer t-7"
            ? { status: 200, body: JSON.stringify({ code: 200, data: { email: "ada@sso.test" } }) }
            : { status: 401, body: JSON.stringify({ code: 401, message: "Unauthorized" }) };
        }
        return { status: 404, body: "" };
      },
    } as unknown as KestovaShell;
  });
  return { exchanged, lookups, profiles, capture, capturing };
}

const tokenRedirect = (address: string, state: string | null, token = "t-7") => {
  const query = new URLSearchParams({ token, userId: "7", username: "ada", ...(state === null ? {} : { state }) });
  return `${address}?${query}`;
};

afterEach(() => {
  delete window.kestovaShell;
  localStorage.clear();
  vi.restoreAllMocks();
});

describe("Microsoft sign-in", () => {
  it("ends at the loopback receiver: the code is exchanged with the redirect URI and the proof key", async () => {
    const { exchanged, lookups, capture, capturing } = microsoftShell();
    const signingIn = runDesktopMicrosoftOAuth();
    await capturing;
    expect(capture.args).toMatchObject({
      authUrl: "https://login.test/authorize",
      redirectUri: MICROSOFT_REDIRECT_URI,
    });
    const state = capture.args!.state as string;
    expect(state).toMatch(/^[0-9a-f]{32}$/);
    await expect(runDesktopMicrosoftOAuth()).rejects.toThrow("Microsoft sign-in is already in progress.");
    capture.release!({ code: "c-1", state } satisfies Captured);
    const session = await signingIn;
    expect(exchanged).toEqual([
      { code: "c-1", redirectUri: MICROSOFT_REDIRECT_URI, codeVerifier: expect.stringMatching(/^[\w-]{43}$/) },
    ]);
    const { codeVerifier } = exchanged[0] as { codeVerifier: string };
    expect(Object.fromEntries(lookups[0].searchParams)).toEqual({
      redirectUri: MICROSOFT_REDIRECT_URI,
      state,
      codeChallenge: createHash("sha256").update(codeVerifier).digest("base64url"),
      codeChallengeMethod: "S256",
    });
    expect(lookups[0].search).not.toContain(codeVerifier);
    expect(session.user).toMatchObject({ provider: "microsoft", displayName: "mia" });
  });

  it("takes a deep link with the pending state, and ignores one with another state or a processed state", async () => {
    const { exchanged, capture, capturing } = microsoftShell();
    const signingIn = runDesktopMicrosoftOAuth();
    await capturing;
    const state = capture.args!.state as string;
    await handleMicrosoftOAuthDeepLink(`kestova://oauth/microsoft/callback?code=bad&state=${state}x`);
    await handleMicrosoftOAuthDeepLink(`kestova://elsewhere?code=bad&state=${state}`);
    expect(exchanged).toEqual([]);
    await handleMicrosoftOAuthDeepLink(`kestova:/oauth/microsoft/callback?code=good&state=${state}`);
    await expect(signingIn).resolves.toMatchObject({ user: { provider: "microsoft" } });
    await handleMicrosoftOAuthDeepLink(`kestova://oauth/microsoft/callback?code=again&state=${state}`);
    capture.release!({ code: "late", state } satisfies Captured);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(exchanged).toEqual([
      { code: "good", redirectUri: MICROSOFT_REDIRECT_URI, codeVerifier: expect.stringMatching(/^[\w-]{43}$/) },
    ]);
  });

  it("ignores token redirects that are not this sign-in's, and logs them without their query", async () => {
    const warnings = vi.spyOn(console, "warn").mockImplementation(() => {});
    const { profiles, capture, capturing } = microsoftShell();
    const signingIn = runDesktopMicrosoftOAuth();
    let settled = false;
    void signingIn.finally(() => (settled = true));
    await capturing;
    const state = capture.args!.state as string;
    for (const link of [
      tokenRedirect("kestova://oauth/microsoft/callback", state),
      tokenRedirect("kestova://anything", state),
      tokenRedirect("http://localhost:8767/oauth/microsoft/callback", state),
      tokenRedirect("http://127.0.0.1:8768/oauth/microsoft/callback", state),
      tokenRedirect("https://127.0.0.1:8767/oauth/microsoft/callback", state),
      tokenRedirect("http://127.0.0.1:8767/oauth/microsoft", state),
      tokenRedirect(MICROSOFT_REDIRECT_URI, `${state}x`),
      tokenRedirect(MICROSOFT_REDIRECT_URI, null),
    ]) {
      await handleMicrosoftOAuthDeepLink(link);
    }
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(settled).toBe(false);
    expect(profiles).toEqual([]);
    const logged = warnings.mock.calls.map((call) => call.join(" "));
    expect(logged).toHaveLength(8);
    for (const line of logged) expect(line).not.toMatch(/token|t-7|state|\?/);

    await handleMicrosoftOAuthDeepLink(tokenRedirect(MICROSOFT_REDIRECT_URI, state));
    await expect(signingIn).resolves.toMatchObject({ user: { id: "7", provider: "microsoft", email: "ada@sso.test" } });
  });

  it("in the sign-in window: goes to the Azure path with the redirect and state, and takes only that callback", async () => {
    const { capture, capturing } = microsoftShell({ loginUrl: "" });
    const signingIn = runDesktopMicrosoftOAuth();
    await capturing;
    expect(capture.command).toBe("microsoft_oauth_capture_token");
    const authUrl = new URL(capture.args!.authUrl as string);
    const state = authUrl.searchParams.get("state")!;
    expect(`${authUrl.origin}${authUrl.pathname}`).toBe(FALLBACK);
    expect(Object.fromEntries(authUrl.searchParams)).toEqual({ redirectUri: MICROSOFT_REDIRECT_URI, state });
    expect(capture.args).toMatchObject({ expectedCallbackOrigin: SSO, expectedCallbackUrl: MICROSOFT_REDIRECT_URI });
    capture.release!(tokenRedirect(MICROSOFT_REDIRECT_URI, state));
    await expect(signingIn).resolves.toMatchObject({ user: { id: "7", provider: "microsoft" } });
  });

  it.each([
    ["another state", (state: string) => tokenRedirect(MICROSOFT_REDIRECT_URI, `${state}0`)],
    ["a token the service does not confirm", (state: string) => tokenRedirect(MICROSOFT_REDIRECT_URI, state, "forged")],
  ])("in the sign-in window: a callback with %s fails the sign-in", async (_case, callback) => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const { capture, capturing } = microsoftShell({ loginUrl: "" });
    const signingIn = runDesktopMicrosoftOAuth();
    await capturing;
    capture.release!(callback(new URL(capture.args!.authUrl as string).searchParams.get("state")!));
    await expect(signingIn).rejects.toThrow();
    expect(localStorage.length).toBe(0);
  });

  it.each([
    ["avatarUrl=https://cdn.test/p.png?a=1&b=2&departmentId=9&role=x", "https://cdn.test/p.png?a=1&b=2"],
    ["avatar=https://cdn.test/a+b%20c.png&avatarUrl=", ""],
    ["avatar=HTTPS://cdn.test/a+b.png&role=admin", "HTTPS://cdn.test/a b.png"],
    ["avatarUrl=ftp://cdn.test/p.png", ""],
    ["avatarUrl=https://cdn.test/%E0%A4%A.png&role=x", "https://cdn.test/%E0%A4%A.png"],
    ["token=t&userId=1", ""],
  ])("takes the picture address of %j as %j", (query, picture) => {
    expect(pictureFromTokenRedirect(query)).toBe(picture);
  });
});
