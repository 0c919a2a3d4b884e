import { afterEach, describe, expect, it, vi } from "vitest";
import type { KestovaShell } from "../shell/bridge";
import { assertKestovaApiConfigured, assertMeetingServiceConfigured } from "./configurationErrors";
import { meetingServiceBase, ssoOrWebApiBase, webApiBase } from "./serviceBases";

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
});
