// The program as the Debian package installs it (KESTOVA_PROGRAM=/usr/bin/kestova-penvale):
// it starts, shows its page, and makes its desktop entry the user's handler of kestova links.
// Run by scripts/test-package.sh once the package is installed.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdir, readFile } from "node:fs/promises";
import { join, resolve } from "node:path";
import { promisify } from "node:util";
import { after, before, describe, it } from "node:test";
import { programPath, startProgram } from "../support/program.mjs";

const run = promisify(execFile);
const artifacts = resolve(import.meta.dirname, "..", "artifacts");

describe("the installed program", () => {
  let program;
  let page;

  before(async () => {
    assert.equal(programPath, "/usr/bin/kestova-penvale", "KESTOVA_PROGRAM names the installed launcher");
    program = await startProgram();
    page = await program.ready("main");
  });

  after(async () => {
    await program?.stop();
  });

  it("shows its page", async () => {
    assert.equal(await page.title(), "Kestova Penvale");
    await page.waitForSelector("[data-testid=sign-in-screen]", { timeout: 30000 });
    await mkdir(artifacts, { recursive: true });
    await page.screenshot({ path: join(artifacts, "installed-program.png") });
  });

  it("names its desktop entry as the handler of kestova links, starting the installed program", async () => {
    const env = { ...program.env };
    delete env.XDG_CURRENT_DESKTOP;
    const { stdout } = await run("xdg-mime", ["query", "default", "x-scheme-handler/kestova"], { env });
    assert.equal(stdout.trim(), "com.kestova.mirelux.desktop");
    const entry = await readFile(join(program.env.XDG_DATA_HOME, "applications", "com.kestova.mirelux.desktop"), "utf8");
    assert.match(entry, /^Exec=\/usr\/lib\/kestova-penvale\/kestova-penvale %u$/m);
  });
});
