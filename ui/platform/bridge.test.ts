import { afterEach, describe, expect, it, vi } from "vitest";
import {
  emitEvent,
  invoke,
  isInsideDesktopShell,
  listen,
  NOT_INSIDE_DESKTOP_SHELL,
  openExternalUrl,
  shellConfig,
} from "./bridge";
import type { KestovaShell } from "./bridge";

afterEach(() => {
  delete window.kestovaShell;
});

describe("outside the desktop shell", () => {
  it("reports that no shell is present and rejects commands and events", async () => {
    expect(isInsideDesktopShell()).toBe(false);
    await expect(invoke("list_audio_devices")).rejects.toBe(NOT_INSIDE_DESKTOP_SHELL);
    await expect(emitEvent("recording-float-level", { level: 0.5 })).rejects.toBe(NOT_INSIDE_DESKTOP_SHELL);
    const unlisten = await listen("audio-level", () => {});
    expect(() => unlisten()).not.toThrow();
    expect(shellConfig()).toEqual({});
  });

  it("opens external addresses in a new browser tab without handing it this page", async () => {
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    await openExternalUrl("https://example.com/terms-of-service");
    expect(open).toHaveBeenCalledWith("https://example.com/terms-of-service", "_blank", "noopener,noreferrer");
    open.mockRestore();
  });
});

describe("inside the desktop shell", () => {
  it("passes commands through and keeps the core's error text unchanged", async () => {
    const shell = {
      invoke: vi.fn(async (command: string) => {
        if (command === "bad") throw "Main window not found.";
        return { devices: [] };
      }),
      listen: vi.fn(async () => () => {}),
      emit: vi.fn(async () => {}),
      config: { apiBase: "http://127.0.0.1:1" },
    } as unknown as KestovaShell;
    window.kestovaShell = shell;
    expect(isInsideDesktopShell()).toBe(true);
    await expect(invoke("list_audio_devices", { a: 1 })).resolves.toEqual({ devices: [] });
    expect(shell.invoke).toHaveBeenCalledWith("list_audio_devices", { a: 1 });
    await expect(invoke("bad")).rejects.toBe("Main window not found.");
    expect(shellConfig().apiBase).toBe("http://127.0.0.1:1");
  });

  it("opens external addresses through the shell's opener and passes its refusal on", async () => {
    const open = vi.spyOn(window, "open");
    const openUrl = vi.fn(async (url: string) => {
      if (url.startsWith("file:")) throw `URL not allowed: ${url}`;
    });
    window.kestovaShell = { opener: { openUrl }, config: {} } as unknown as KestovaShell;
    await openExternalUrl("https://example.com/privacy-policy");
    expect(openUrl).toHaveBeenCalledWith("https://example.com/privacy-policy");
    await expect(openExternalUrl("file:///etc/passwd")).rejects.toBe("URL not allowed: file:///etc/passwd");
    expect(open).not.toHaveBeenCalled();
    open.mockRestore();
  });
});
