import { afterEach, describe, expect, it } from "vitest";
import type { KestovaShell } from "../platform/bridge";
import { DEFAULT_WECHAT_REDIRECT_URI } from "./serviceBases";
import { getStoredSession } from "./storedSession";
import { runDesktopWeChatOAuth, WECHAT_SCENE } from "./wechatSignIn";

const API = "http://127.0.0.1:9";
const LOGIN_URL = "https://open.weixin.test/connect/qrconnect?appid=kestova";
const CONNECTION_NOTICE = "Your connection seems unstable. Check it and try again.";

interface Answer {
  status: number;
  body: unknown;
}
const envelope = (data: unknown): Answer => ({ status: 200, body: { code: 200, data } });
const SESSION_DATA = { token: "wx-token", userId: "u-7", username: "wx_tester" };

interface Script {
  config?: KestovaShell["config"];
  urlAnswer?: Answer;
  /** What the core's window hands back for the state it was given. */
  capture?: (state: string) => Promise<unknown>;
  exchangeAnswer?: Answer;
}

/** A shell whose service and sign-in window follow `script`, recording what the flow sent. */
function wechatShell(script: Script = {}) {
  const seen: { urlQuery?: URLSearchParams; captureArgs?: Record<string, unknown>; exchanged: unknown[] } = {
    exchanged: [],
  };
  const answer = ({ status, body }: Answer) => ({ status, body: JSON.stringify(body) });
  window.kestovaShell = {
    config: script.config ?? { apiBase: API },
    invoke: async (command: string, args?: Record<string, unknown>) => {
      if (command === "wechat_oauth_capture_code") {
        seen.captureArgs = args;
        return (script.capture ?? ((state) => Promise.resolve({ code: "wx-code", state })))(args!.state as string);
      }
      const request = args?.request as { url: string; body?: string };
      const url = new URL(request.url);
      if (url.pathname === "/api/public/auth/wechat/url") {
        seen.urlQuery = url.searchParams;
        return answer(script.urlAnswer ?? envelope({ loginUrl: ` ${LOGIN_URL} ` }));
      }
      if (url.pathname === "/api/public/auth/wechat/callback") {
        seen.exchanged.push(JSON.parse(request.body!));
        return answer(script.exchangeAnswer ?? envelope(SESSION_DATA));
      }
      return { status: 404, body: "" };
    },
  } as unknown as KestovaShell;
  return seen;
}

afterEach(() => {
  delete window.kestovaShell;
  localStorage.clear();
});

describe("WeChat sign-in", () => {
  it("shows the provider's page in the sign-in window and exchanges the code it hands back", async () => {
    const seen = wechatShell();
    const session = await runDesktopWeChatOAuth();
    const state = seen.urlQuery!.get("state")!;
    expect(state).toMatch(/^kestova_desktop_[A-Za-z0-9_-]{22}$/);
    expect(Object.fromEntries(seen.urlQuery!)).toEqual({
      redirectUri: DEFAULT_WECHAT_REDIRECT_URI,
      state,
      scene: WECHAT_SCENE,
    });
    expect(seen.captureArgs).toEqual({ authUrl: LOGIN_URL, redirectUri: DEFAULT_WECHAT_REDIRECT_URI, state });
    expect(seen.exchanged).toEqual([{ code: "wx-code", state, scene: "desktop" }]);
    expect(session.token).toBe("wx-token");
    expect(session.user).toMatchObject({ provider: "wechat", id: "u-7" });
    expect(getStoredSession()).toEqual(session);
  });

  it("sends the sign-in back to the redirect page the program is configured with", async () => {
    const seen = wechatShell({ config: { apiBase: API, wechatRedirectUri: "http://127.0.0.1:7/wechat/callback/" } });
    await runDesktopWeChatOAuth();
    expect(seen.urlQuery!.get("redirectUri")).toBe("http://127.0.0.1:7/wechat/callback");
    expect(seen.captureArgs!.redirectUri).toBe("http://127.0.0.1:7/wechat/callback");
  });

  it.each<{ name: string; script: Script; shown: string; exchanges: number }>([
    {
      name: "an address answer without loginUrl",
      script: { urlAnswer: envelope({}) },
      shown: "WeChat login URL missing from Kestova API",
      exchanges: 0,
    },
    {
      name: "a refused address request",
      script: { urlAnswer: { status: 400, body: { code: 400, message: "redirectUri is required" } } },
      shown: "redirectUri is required",
      exchanges: 0,
    },
    {
      name: "a closed sign-in window",
      script: { capture: () => Promise.reject(new Error("WeChat sign-in was cancelled.")) },
      shown: "WeChat sign-in was cancelled.",
      exchanges: 0,
    },
    {
      name: "a callback for another state",
      script: { capture: () => Promise.reject(new Error("OAuth state mismatch")) },
      shown: "OAuth state mismatch",
      exchanges: 0,
    },
    {
      name: "a window that waited too long",
      script: { capture: () => Promise.reject(new Error("WeChat sign-in timed out.")) },
      shown: CONNECTION_NOTICE,
      exchanges: 0,
    },
    {
      name: "a failure without a text",
      script: { capture: () => Promise.reject(new Error("")) },
      shown: "WeChat sign-in failed.",
      exchanges: 0,
    },
    {
      name: "an exchange without a token",
      script: { exchangeAnswer: envelope({ userId: "u-7", username: "wx_tester" }) },
      shown: "WeChat login response missing token",
      exchanges: 1,
    },
    {
      name: "a code the service refuses",
      script: {
        exchangeAnswer: { status: 400, body: { code: 400, message: "Invalid or expired authorization code" } },
      },
      shown: "Invalid or expired authorization code",
      exchanges: 1,
    },
  ])("fails with $name, keeps no session and can start again", async ({ script, shown, exchanges }) => {
    const seen = wechatShell(script);
    await expect(runDesktopWeChatOAuth()).rejects.toThrow(new Error(shown));
    expect(seen.exchanged).toHaveLength(exchanges);
    expect(getStoredSession()).toBeNull();
    wechatShell();
    await expect(runDesktopWeChatOAuth()).resolves.toMatchObject({ user: { provider: "wechat" } });
  });

  it("runs one sign-in at a time", async () => {
    let release: (value: unknown) => void = () => {};
    let announce: () => void = () => {};
    const capturing = new Promise<void>((resolve) => (announce = resolve));
    wechatShell({
      capture: (state) => {
        announce();
        return new Promise((resolve) => (release = () => resolve({ code: "wx-code", state })));
      },
    });
    const first = runDesktopWeChatOAuth();
    await capturing;
    await expect(runDesktopWeChatOAuth()).rejects.toThrow("WeChat sign-in is already in progress.");
    release(undefined);
    await expect(first).resolves.toMatchObject({ user: { provider: "wechat" } });
  });

  it.each<{ name: string; shell: boolean; config: KestovaShell["config"]; shown: RegExp }>([
    {
      name: "outside the desktop app",
      shell: false,
      config: {},
      shown: /^WeChat sign-in is only available in the Kestova Penvale desktop app\.$/,
    },
    { name: "without a web API base", shell: true, config: {}, shown: /^Kestova API base is not configured\./ },
  ])("refuses to start $name", async ({ shell, config, shown }) => {
    if (shell) wechatShell({ config });
    await expect(runDesktopWeChatOAuth()).rejects.toThrow(shown);
  });
});
