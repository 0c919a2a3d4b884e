import { readFileSync } from "node:fs";
import { expect, it } from "vitest";
import { APP_VERSION } from "./appVersion";

it("carries the core's version", () => {
  const identity = readFileSync(new URL("../../src/lib/identity.h", import.meta.url), "utf8");
  expect(identity).toContain(`kVersion = "${APP_VERSION}";`);
});
