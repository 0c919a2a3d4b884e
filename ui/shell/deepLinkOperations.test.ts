import { afterEach, describe, expect, it, vi } from "vitest";
import type { KestovaShell } from "../platform/bridge";
import { getCurrentLinks, onOpenLinks } from "./deepLinkOperations";

afterEach(() => {
  delete window.kestovaShell;
});

function shellWith(deepLink: Partial<KestovaShell["deepLink"]>): void {
  window.kestovaShell = { deepLink, config: {} } as unknown as KestovaShell;
}

describe("the shell's deep-link operations", () => {
  it("reads the start links as a list of texts, none when the shell has none", async () => {
    shellWith({ getCurrent: async () => ["kestova://a", 5, "kestova://b"] as unknown as string[] });
    await expect(getCurrentLinks()).resolves.toEqual(["kestova://a", "kestova://b"]);
    shellWith({ getCurrent: async () => null });
    await expect(getCurrentLinks()).resolves.toEqual([]);
  });

  it("passes each delivered batch on as texts and returns the shell's unlisten", async () => {
    let deliver: (urls: unknown) => void = () => {};
    const unlisten = vi.fn();
    shellWith({
      onOpenUrl: async (handler) => {
        deliver = handler;
        return unlisten;
      },
    });
    const batches: string[][] = [];
    const stop = await onOpenLinks((urls) => batches.push(urls));
    deliver(["kestova://c", null]);
    deliver("not a list");
    stop();
    expect(batches).toEqual([["kestova://c"], []]);
    expect(unlisten).toHaveBeenCalledTimes(1);
  });

  it("fails outside the desktop shell", async () => {
    await expect(getCurrentLinks()).rejects.toThrow("not inside the desktop shell");
    await expect(onOpenLinks(() => {})).rejects.toThrow("not inside the desktop shell");
  });
});
