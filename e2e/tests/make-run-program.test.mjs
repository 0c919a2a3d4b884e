// The program as `make run` starts it for a newcomer (scripts/run.sh: the bundled service as
// the whole back end, on a desktop without a tray): signing in, the update check answered by
// the bundled service, closing the window, and a terminal free of lines nobody can act on.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, describe, it } from "node:test";
import { recordToasts, reloadInLocale, screenshot } from "../support/appShellScenes.mjs";
import { startProgram, waitFor } from "../support/program.mjs";
import { mainWindow, requestClose } from "../support/x11.mjs";

const runScript = resolve(import.meta.dirname, "..", "..", "scripts", "run.sh");
const account = { username: "nia", password: "a quiet evening" };
// Chromium's own log lines: "[pid:tid:MMDD/HHMMSS.micros:LEVEL:file(line)] text".
const CHROMIUM_LOG_LINE = /^\[\d+:\d+:\d{4}\/\d{6}\.\d+:[A-Z]+:/m;

async function openSettings(page) {
  await page.click("[data-testid=open-menu]");
  await page.waitForSelector("[data-testid=account-button]");
  await page.click("[data-testid=account-button]");
  await page.click("[data-testid=account-settings]");
  await page.waitForSelector("[data-testid=update-button]:not([disabled])");
}

const badge = (page) =>
  page.waitForFunction(() => {
    const node = document.querySelector("[data-testid=transcription-engine-badge]");
    return node?.dataset.local === "true" && node.textContent;
  });

async function typeInto(page, testId, value) {
  await page.$eval(`[data-testid=${testId}]`, (input) => input.select());
  await page.type(`[data-testid=${testId}]`, value);
}

describe("make run for a newcomer (program)", () => {
  let home;
  let program;
  let main;

  before(async () => {
    home = await mkdtemp(join(tmpdir(), "kestova-e2e-make-run-"));
    const env = {
      HOME: home,
      XDG_DATA_HOME: join(home, "data"),
      XDG_STATE_HOME: join(home, "state"),
      XDG_CONFIG_HOME: join(home, "config"),
      KESTOVA_API_BASE: "",
      KESTOVA_SSO_BASE: "",
      KESTOVA_UPDATE_ENDPOINT: "",
      KESTOVA_LOCAL_USERNAME: account.username,
      KESTOVA_LOCAL_PASSWORD: account.password,
      // Chromium's log on standard error, as some desktops have it: what reaches the terminal
      // is still only what the program itself says.
      QTWEBENGINE_CHROMIUM_FLAGS: "--enable-logging=stderr",
    };
    program = await startProgram({ env, command: runScript });
    main = await program.ready("main");
    await main.waitForSelector("[data-testid=sign-in-kestova]");
    await main.click("[data-testid=sign-in-kestova]");
    await typeInto(main, "sign-in-username", account.username);
    await typeInto(main, "sign-in-password", account.password);
    await main.click("[data-testid=sign-in-continue]");
    await main.waitForSelector("[data-testid=main-layout]", { timeout: 30000 });
    await recordToasts(main);
    await main.click("[data-testid=onboarding-skip]");
    await main.waitForSelector("[data-testid=onboarding-dialog]", { hidden: true });
  });
  after(async () => {
    await program?.stop();
    await rm(home, { recursive: true, force: true });
  });

  it("shows the bundled service's recognition as made on this computer, in both languages", async () => {
    await openSettings(main);
    assert.equal(await (await badge(main)).jsonValue(), "On this computer (PocketSphinx)");
    await screenshot(main, "make-run-program-en-engine");
    await reloadInLocale(main, "zh");
    await openSettings(main);
    assert.equal(await (await badge(main)).jsonValue(), "本机（PocketSphinx）");
    await screenshot(main, "make-run-program-zh-engine");
    await reloadInLocale(main, "en");
  });

  it("checks for updates at the bundled service: the newest version, and no network error", async () => {
    await openSettings(main);
    await main.click("[data-testid=update-button]");
    await main.waitForFunction(
      () => document.querySelector("[data-testid=update-row-status]")?.textContent === "You're on the latest version",
      { timeout: 30000 },
    );
    await screenshot(main, "make-run-program-en-settings");
    const toasts = await main.evaluate(() => window.shownToasts);
    assert.deepEqual(
      toasts.filter((toast) => /update server|resolve host|Background update/i.test(toast)),
      [],
      "no update failure was shown",
    );
  });

  it("quits when the window is closed on a desktop without a tray, and leaves the terminal readable", async () => {
    // run.sh is the process started; the program is its child.
    const programPid = Number(execFileSync("pgrep", ["-P", String(program.pid), "-x", "kestova-penvale"], { encoding: "utf8" }).trim());
    requestClose(mainWindow(programPid).id);
    assert.deepEqual(
      await waitFor(() => program.child.exitCode !== null && { code: program.child.exitCode }, { what: "run.sh to end" }),
      { code: 0 },
    );
    assert.doesNotMatch(program.stderr, CHROMIUM_LOG_LINE);
    assert.doesNotMatch(program.stderr, /Sandboxing disabled/, "the web engine's notice for root is off");
    assert.doesNotMatch(program.stderr + program.stdout, /npm (notice|warn)/i);
  });
});
