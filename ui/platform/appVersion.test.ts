import { readFileSync } from "node:fs";
import path from "node:path";
import { expect, it } from "vitest";
import { APP_VERSION } from "./appVersion";

it("carries the core's version", () => {
  const identity = readFileSync(path.resolve(import.meta.dirname, "../../src/lib/identity.h"), "utf8");
  expect(identity).toContain(`kVersion = "${APP_VERSION}";`);
});
