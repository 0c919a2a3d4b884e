import { afterEach, describe, expect, it } from "vitest";
import type { KestovaShell } from "../platform/bridge";
import { handleMicrosoftOAuthDeepLink, pictureFromTokenRedirect, runDesktopMicrosoftOAuth } from "./microsoftSignIn";
import { MICROSOFT_REDIRECT_URI } from "./serviceBases";

const SSO = "http://127.0.0.1:9";

type Captured = { code: string; state: string };

/**
 * A shell whose service answers the address lookup and the code exchange, and whose loopback
 * receiver waits until the test releases it with a code (or never, when the deep link wins).
 */
function microsoftShell({ loginUrl = "https://login.test/authorize" }: { loginUrl?: string } = {}) {
  const exchanged: unknown[] = [];
  const capture: { args?: Record<string, unknown>; release?: (value: Captured) => void } = {};
  const capturing = new Promise<void>((announce) => {
    window.kestovaShell = {
      config: { apiBase: SSO, ssoBase: SSO },
      invoke: async (command: string, args?: Record<string, unknown>) => {
        if (command === "oauth_loopback_capture_code") {
          capture.args = args;
          announce();
          return new Promise((resolve) => (capture.release = resolve));
        }
        const request = args?.request as { url: string; body?: string };
        if (request.url.includes("/api/public/auth/microsoft/url")) {
          return { status: 200, body: JSON.stringify({ code: 200, data: { loginUrl } }) };
        }
        if (request.url.endsWith("/api/public/auth/microsoft/callback")) {
          exchanged.push(JSON.parse(request.body!));
          return {
            status: 200,
            body: JSON.stringify({ code: 200, data: { token: "h.p.s", userId: "u-1", username: "mia" } }),
          };
        }
        return { status: 404, body: "" };
      },
    } as unknown as KestovaShell;
  });
  return { exchanged, capture, capturing };
}

afterEach(() => {
  delete window.kestovaShell;
  localStorage.clear();
});

describe("Microsoft sign-in", () => {
  it("ends at the loopback receiver: the code is exchanged with the redirect URI", async () => {
    const { exchanged, capture, capturing } = microsoftShell();
    const signingIn = runDesktopMicrosoftOAuth();
    await capturing;
    expect(capture.args).toMatchObject({
      authUrl: "https://login.test/authorize",
      redirectUri: MICROSOFT_REDIRECT_URI,
    });
    const state = capture.args!.state as string;
    expect(state).toMatch(/^[0-9a-f]{32}$/);
    await expect(runDesktopMicrosoftOAuth()).rejects.toThrow("Microsoft sign-in is already in progress.");
    capture.release!({ code: "c-1", state });
    const session = await signingIn;
    expect(exchanged).toEqual([{ code: "c-1", redirectUri: MICROSOFT_REDIRECT_URI }]);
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
    capture.release!({ code: "late", state });
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(exchanged).toEqual([{ code: "good", redirectUri: MICROSOFT_REDIRECT_URI }]);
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
