// One running program per user, and "kestova" links reaching the running program's pages:
// links the program was started with, a second start with a link, xdg-open through the
// per-user desktop entry the program registers, and a start after the first one was killed.
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { promisify } from "node:util";
import { after, before, describe, it } from "node:test";
import { programPath, startProgram, waitFor } from "../support/program.mjs";
import { inputFocus, mainWindow } from "../support/x11.mjs";

const run = promisify(execFile);
const startLink = "kestova://oauth/microsoft/callback?code=start-code&state=start-state";

// A later start of the program in the running one's environment; resolves with its exit.
function laterStart(program, args, env = {}) {
  const child = spawn(programPath, args, { env: { ...program.env, ...env }, stdio: ["ignore", "ignore", "pipe"] });
  let stderr = "";
  child.stderr.on("data", (chunk) => (stderr += chunk));
  return new Promise((resolve) => child.once("exit", (code, signal) => resolve({ code, signal, stderr })));
}

// The environment of a desktop-less session of the program's user, for the xdg tools.
function xdgEnv(program) {
  const env = { ...program.env };
  for (const name of ["XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"]) {
    delete env[name];
  }
  return env;
}

// Collects, in the page, every batch of links delivered to it from now on.
async function collectLinks(page) {
  await page.evaluate(async () => {
    window.__deliveredLinks = [];
    await window.kestovaShell.deepLink.onOpenUrl((urls) => window.__deliveredLinks.push(urls));
  });
}

const deliveredLinks = (page) => page.evaluate(() => window.__deliveredLinks);
const hideMain = (page) => page.evaluate(() => window.kestovaShell.window.hide());

async function waitForMainShown(program) {
  await waitFor(() => mainWindow(program.pid)?.mapped, { what: "the main window to show" });
}

describe("single instance and deep links", () => {
  let program;
  let page;

  before(async () => {
    program = await startProgram({ args: [startLink] });
    page = await program.ready("main");
    await collectLinks(page);
  });

  after(async () => {
    await program?.stop();
  });

  it("gives the page the links the program was started with", async () => {
    assert.deepEqual(await page.evaluate(() => window.kestovaShell.deepLink.getCurrent()), [startLink]);
  });

  it("registers its desktop entry as the user's handler of kestova links", async () => {
    const { stdout } = await run("xdg-mime", ["query", "default", "x-scheme-handler/kestova"], { env: xdgEnv(program) });
    assert.equal(stdout.trim(), "com.kestova.mirelux.desktop");
    assert.ok(existsSync(join(program.env.XDG_DATA_HOME, "applications", "com.kestova.mirelux.desktop")));
  });

  it("takes a second start's link, brings the main window back and focuses it; the second start ends with 0", async () => {
    await hideMain(page);
    await waitFor(() => !mainWindow(program.pid)?.mapped, { what: "the main window to hide" });
    const link = "kestova://oauth/microsoft/callback?code=second-code&state=second-state";

    const second = await laterStart(program, [link]);

    assert.equal(second.code, 0);
    await waitForMainShown(program);
    assert.equal(inputFocus(), mainWindow(program.pid).id);
    await waitFor(async () => (await deliveredLinks(page)).length === 1, { what: "the link to reach the page" });
    assert.deepEqual(await deliveredLinks(page), [[link]]);
    assert.match(
      program.stderr,
      /\[deep-link\] single-instance argv: \[".*kestova-penvale", "kestova:\/\/oauth\/microsoft\/callback\?\[redacted\]"\]\n/,
    );
    assert.doesNotMatch(program.stderr, /second-code/);
    assert.equal(
      await page.evaluate(() => document.querySelectorAll("[data-testid=boot-loader]").length),
      0,
      "the page was not reloaded",
    );
  });

  it("only brings the main window back for a second start without arguments", async () => {
    const before = (await deliveredLinks(page)).length;
    await hideMain(page);
    await waitFor(() => !mainWindow(program.pid)?.mapped, { what: "the main window to hide" });

    const second = await laterStart(program, []);

    assert.equal(second.code, 0);
    await waitForMainShown(program);
    assert.equal((await deliveredLinks(page)).length, before);
  });

  it("receives a link opened with xdg-open through the registered desktop entry", async () => {
    const link = "kestova://oauth/microsoft/callback?code=xdg-code&state=xdg-state";
    const before = (await deliveredLinks(page)).length;
    await hideMain(page);

    await run("xdg-open", [link], { env: xdgEnv(program) });

    await waitFor(async () => (await deliveredLinks(page)).length === before + 1, {
      what: "the opened link to reach the page",
    });
    assert.deepEqual((await deliveredLinks(page)).at(-1), [link]);
    await waitForMainShown(program);
  });

  it("starts again after the running program was killed, over the socket it left behind", async () => {
    const runtime = program.env.XDG_RUNTIME_DIR;
    program.signalGroup("SIGKILL");
    await program.exit;
    const leftBehind = (await run("ls", [runtime])).stdout.split("\n").filter((name) => name.endsWith(".instance"));
    assert.equal(leftBehind.length, 1, "the killed program's socket is still there");

    const next = await startProgram({ env: { XDG_RUNTIME_DIR: runtime } });
    try {
      const nextPage = await next.ready("main");
      assert.doesNotMatch(next.stderr, /single instance unavailable/);
      await collectLinks(nextPage);
      const second = await laterStart(next, ["kestova://after-restart"]);
      assert.equal(second.code, 0);
      await waitFor(async () => (await deliveredLinks(nextPage)).length === 1, { what: "the link to reach the page" });
    } finally {
      await next.stop();
    }
  });
});
