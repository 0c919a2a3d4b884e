import { afterEach, describe, expect, it, vi } from "vitest";
import type { KestovaShell } from "../platform/bridge";
import { assertKestovaApiConfigured, assertMeetingServiceConfigured } from "./configurationErrors";
import {
  DEFAULT_WECHAT_REDIRECT_URI,
  MICROSOFT_REDIRECT_URI,
  meetingServiceBase,
  microsoftRedirectUri,
  ssoOrWebApiBase,
  webApiBase,
  wechatRedirectUri,
} from "./serviceBases";

afterEach(() => {
  vi.unstubAllEnvs();
  delete window.kestovaShell;
});

function shellWith(config: KestovaShell["config"]) {
  window.kestovaShell = { config } as KestovaShell;
}

describe("service base addresses", () => {
  it.each([
    ["https://api.example.com", "https://api.example.com"],
    ["  https://api.example.com/  ", "https://api.example.com"],
    ["https://api.example.com//", "https://api.example.com/"],
    ["   ", ""],
  ])("build-time %j becomes %j", (value, expected) => {
    vi.stubEnv("VITE_KESTOVA_API_BASE", value);
    expect(webApiBase()).toBe(expected);
    expect(meetingServiceBase()).toBe(expected);
  });

  it("take the shell's run-time values over the build-time ones, unless they are blank", () => {
    vi.stubEnv("VITE_KESTOVA_API_BASE", "https://built.example.com");
    vi.stubEnv("VITE_KESTOVA_SSO_BASE", "https://sso-built.example.com");
    shellWith({ apiBase: " http://127.0.0.1:4000/ ", ssoBase: "  " });
    expect(webApiBase()).toBe("http://127.0.0.1:4000");
    expect(ssoOrWebApiBase()).toBe("https://sso-built.example.com");
  });

  it("fall back to the web API base for single sign-on when none is configured", () => {
    vi.stubEnv("VITE_KESTOVA_API_BASE", "https://api.example.com");
    vi.stubEnv("VITE_KESTOVA_SSO_BASE", "");
    expect(ssoOrWebApiBase()).toBe("https://api.example.com");
  });

  it("report a missing base with the setting to fill in", () => {
    vi.stubEnv("VITE_KESTOVA_API_BASE", "");
    expect(() => assertKestovaApiConfigured()).toThrow(/^Kestova API base is not configured\..*VITE_KESTOVA_API_BASE/);
    expect(() => assertMeetingServiceConfigured()).toThrow("Kestova Tandrel API base is not configured.");
  });

  it.each<{ name: string; built: string; config: KestovaShell["config"] | null; wechat: string; microsoft: string }>([
    {
      name: "the defaults",
      built: "",
      config: null,
      wechat: DEFAULT_WECHAT_REDIRECT_URI,
      microsoft: MICROSOFT_REDIRECT_URI,
    },
    {
      name: "a build-time WeChat page",
      built: "https://www.example.cn/wechat/callback",
      config: {},
      wechat: "https://www.example.cn/wechat/callback",
      microsoft: MICROSOFT_REDIRECT_URI,
    },
    {
      name: "the program's run-time values",
      built: "https://www.example.cn/wechat/callback",
      config: {
        wechatRedirectUri: " http://127.0.0.1:4000/wechat/callback ",
        microsoftRedirectUri: "http://127.0.0.1:4100/oauth/microsoft/callback",
      },
      wechat: "http://127.0.0.1:4000/wechat/callback",
      microsoft: "http://127.0.0.1:4100/oauth/microsoft/callback",
    },
  ])("send sign-ins back to $name", ({ built, config, wechat, microsoft }) => {
    vi.stubEnv("VITE_KESTOVA_WECHAT_REDIRECT_URI", built);
    if (config) shellWith(config);
    expect(wechatRedirectUri()).toBe(wechat);
    expect(microsoftRedirectUri()).toBe(microsoft);
  });
});
