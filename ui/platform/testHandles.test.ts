import { afterEach, describe, expect, it } from "vitest";
import type { KestovaShell, ShellConfig } from "./bridge";
import { exposeTestHandle } from "./testHandles";

afterEach(() => {
  delete window.kestovaShell;
  delete window.kestovaTestHandles;
  delete window.kestovaCaptureRoutes;
});

describe("test handles", () => {
  it.each<[string, ShellConfig | null, boolean | undefined, boolean]>([
    ["a plain browser page", null, undefined, false],
    ["the program without the switch", {}, undefined, false],
    ["the program with the switch", { testHandles: "1" }, undefined, true],
    ["a plain browser page the suites switched on", null, true, true],
    ["a page that set the flag to something other than true", null, "yes" as unknown as boolean, false],
  ])("%s: exposed %s", (_case, config, flag, exposed) => {
    if (config) window.kestovaShell = { config } as unknown as KestovaShell;
    if (flag !== undefined) window.kestovaTestHandles = flag;
    const routes = {} as NonNullable<Window["kestovaCaptureRoutes"]>;
    exposeTestHandle("kestovaCaptureRoutes", routes);
    expect(window.kestovaCaptureRoutes).toBe(exposed ? routes : undefined);
  });
});
