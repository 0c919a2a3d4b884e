import { afterEach, describe, expect, it, vi } from "vitest";
import type { KestovaShell } from "./bridge";
import { setWindowTitle } from "./windowControls";

afterEach(() => {
  delete window.kestovaShell;
  document.title = "";
});

describe("setWindowTitle", () => {
  it("titles the page without asking the shell, inside it or not", () => {
    setWindowTitle("Kestova Penvale");
    expect(document.title).toBe("Kestova Penvale");

    const windowOperation = vi.fn(async () => {});
    window.kestovaShell = {
      invoke: vi.fn(async () => null),
      listen: vi.fn(async () => () => {}),
      emit: vi.fn(async () => {}),
      window: new Proxy({}, { get: () => windowOperation }),
      config: {},
    } as unknown as KestovaShell;
    setWindowTitle("Kestova Penvale · notes");
    expect(document.title).toBe("Kestova Penvale · notes");
    expect(windowOperation).not.toHaveBeenCalled();
    expect(window.kestovaShell.invoke).not.toHaveBeenCalled();
  });
});
