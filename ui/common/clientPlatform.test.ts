import { afterEach, describe, expect, it } from "vitest";
import type { KestovaShell } from "../platform/bridge";
import { clientPlatform } from "./clientPlatform";

afterEach(() => {
  delete window.kestovaShell;
});

describe("the client platform", () => {
  it.each([
    ["Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 QtWebEngine/6.4.2", "windows"],
    ["Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/537.36", "macos"],
    ["Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 QtWebEngine/6.4.2", "linux"],
    ["Mozilla/5.0 (X11; FreeBSD amd64)", "desktop"],
  ])("inside the shell, user agent %j is platform %s", (userAgent, platform) => {
    window.kestovaShell = {} as KestovaShell;
    expect(clientPlatform(userAgent)).toBe(platform);
  });

  it("outside the shell the platform is web whatever the user agent", () => {
    expect(clientPlatform("Mozilla/5.0 (Windows NT 10.0)")).toBe("web");
  });
});
