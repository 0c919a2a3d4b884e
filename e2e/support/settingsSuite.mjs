// The settings dialog's cases, run against one way of showing the interface (browser mode or
// the real program). `serviceArgs` go to the reference service; `start(serviceBaseUrl)` returns { main, insideShell, stop } and, inside the
// shell, `restart()` (quits, starts again with the same stored data, returns the new main page),
// `pulse` (the program's private PulseAudio server), `downloads` (its XDG download folder),
// `opened()` (what the system opener was asked to show) and `publishRelease(version)`.
import assert from "node:assert/strict";
import { appendFile, readdir, readFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { startReferenceService } from "../../ui/test-support/referenceService.mjs";
import { seriousAccessibilityFindings } from "./axe.mjs";
import { loadSignedIn, recordToasts, screenshot, testSession } from "./appShellScenes.mjs";
import { waitFor } from "./program.mjs";

const SECTIONS = [
  "settings-capture",
  "settings-capture-devices",
  "settings-audio",
  "settings-calls",
  "settings-storage",
  "settings-about",
];

const text = (page, selector) => page.$eval(selector, (node) => node.textContent.trim());

async function openSettings(page) {
  await page.click("[data-testid=open-menu]");
  await page.waitForSelector("[data-testid=account-button]");
  await page.click("[data-testid=account-button]");
  await page.click("[data-testid=account-settings]");
  await page.waitForSelector("[data-testid=settings-dialog]");
}

async function chooseInterfaceLanguage(page, locale) {
  await page.select("[data-testid=ui-language]", locale);
  await page.waitForFunction((lang) => document.documentElement.lang === lang, {}, locale === "zh" ? "zh-CN" : "en");
}

/** Screenshots of the dialog's top and bottom, and axe over the dialog with the language list open. */
async function lookAtDialog(page, name) {
  await page.$eval(".settings-body", (node) => (node.scrollTop = 0));
  await screenshot(page, `${name}-top`);
  await page.$eval(".settings-body", (node) => (node.scrollTop = node.scrollHeight));
  await screenshot(page, `${name}-bottom`);
  await page.$eval(".settings-body", (node) => (node.scrollTop = 0));
  assert.deepEqual(await seriousAccessibilityFindings(page, "[data-testid=settings-dialog]"), []);
  await page.click("[data-testid=note-language-button]");
  await page.waitForSelector("[data-testid=note-language-menu]");
  await screenshot(page, `${name}-languages`);
  assert.deepEqual(await seriousAccessibilityFindings(page, "[data-testid=settings-dialog]"), []);
  await page.click("[data-testid=note-language-button]");
}

export function settingsSuite(mode, start, { serviceArgs = [] } = {}) {
  describe(`settings dialog (${mode})`, () => {
    let service;
    let app;
    let main;
    let session;

    before(async () => {
      service = await startReferenceService({ testHooks: true, extraArgs: serviceArgs });
      app = await start(service.baseUrl);
      main = app.main;
      session = await testSession(service.baseUrl, `settings-${mode}`);
    });
    after(async () => {
      await app?.stop();
      await service?.stop();
    });

    it("opens from the account menu with every section, in English", async () => {
      await loadSignedIn(main, { session });
      await openSettings(main);
      assert.equal(await text(main, "#settings-title"), "Settings");
      assert.equal(await text(main, "#settings-subtitle"), "You control when capture starts and what gets sent to Kestova.");
      for (const section of SECTIONS) assert.ok(await main.$(`[data-testid=${section}]`), section);
      const speakers = await main.$("[data-testid=system-default-speakers]");
      assert.equal(speakers !== null, app.insideShell);
      if (!app.insideShell) {
        assert.equal(await text(main, "[data-testid=save-audio-row-status]"), "Desktop app only");
        assert.equal(await main.$("[data-testid=save-audio-row-action]"), null);
      }
      const box = await main.$eval("[data-testid=settings-dialog]", (node) => node.getBoundingClientRect().height);
      assert.ok(box <= Math.min(38 * 16, 647 * 0.9) + 0.5, `the panel is ${box}px high`);
      await lookAtDialog(main, `settings-${mode}-en`);
    });

    it("switches the whole window to Chinese at once, and back", async () => {
      await chooseInterfaceLanguage(main, "zh");
      assert.equal(await text(main, "#settings-title"), "设置");
      assert.equal(await main.$eval("[data-testid=note-language-button]", (node) => node.dataset.language), "zh");
      await lookAtDialog(main, `settings-${mode}-zh`);
      await main.keyboard.press("Escape");
      await main.waitForSelector("[data-testid=settings-dialog]", { hidden: true });
      // The frame behind the dialog speaks Chinese too.
      assert.equal(await text(main, "[data-testid=coming-up] h2"), "即将开始");
      await openSettings(main);
      await chooseInterfaceLanguage(main, "en");
      assert.equal(await text(main, "#settings-title"), "Settings");
    });

    it("lists the apps seen using the microphone, and a cleared tick stops that app's offers", async () => {
      await main.keyboard.press("Escape");
      await main.waitForSelector("[data-testid=settings-dialog]", { hidden: true });
      await main.evaluate(() =>
        window.kestovaCapture.notes.getState().updateSettings({
          callApps: {
            zoom: { name: "Zoom Meeting", ask: true },
            "gnome-sound-recorder": { name: "Sound Recorder", ask: false },
          },
        }),
      );
      await openSettings(main);
      await main.$eval("[data-testid=settings-calls]", (node) => node.scrollIntoView());
      await screenshot(main, `settings-${mode}-calls`);
      assert.deepEqual(await seriousAccessibilityFindings(main, "[data-testid=settings-calls]"), []);
      assert.deepEqual(
        await main.$$eval("[data-testid=call-apps] input", (boxes) => boxes.map((box) => [box.ariaLabel, box.checked])),
        [
          ["Ask when Sound Recorder uses the microphone", false],
          ["Ask when Zoom Meeting uses the microphone", true],
        ],
      );
      await main.click("[data-testid=call-app-zoom] input");
      assert.deepEqual(
        await main.evaluate(() => window.kestovaCapture.notes.getState().settings.callApps.zoom),
        { name: "Zoom Meeting", ask: false },
      );
      await main.click("[data-testid=call-prompt-switch]");
      assert.equal(await main.$("[data-testid=call-apps]"), null, "no app list while the offer is off");
      assert.equal(await main.evaluate(() => window.kestovaCapture.notes.getState().settings.offerRecordingOnCalls), false);
      await main.click("[data-testid=call-prompt-switch]");
    });

    if (mode !== "program") return;

    it("follows a change of the system default speakers while the dialog is open", async () => {
      const before = await text(main, "[data-testid=system-default-speakers-button]");
      assert.equal(before, "Speakers");
      await app.pulse.pactl("load-module", "module-null-sink", "sink_name=headphones", "sink_properties=device.description=Headphones");
      await app.pulse.pactl("set-default-sink", "headphones");
      await main.waitForFunction(
        () => document.querySelector("[data-testid=system-default-speakers-button]")?.textContent === "Headphones",
        { timeout: 15000 },
      );
      await app.pulse.pactl("set-default-sink", "speakers");
      await main.waitForFunction(
        () => document.querySelector("[data-testid=system-default-speakers-button]")?.textContent === "Speakers",
        { timeout: 15000 },
      );
    });

    it("exports the log to the download folder with tokens removed, and shows it in the file manager", async () => {
      const logPath = await text(main, "[data-testid=trace-log-row-status]");
      // A line with tokens written past the core's own redaction, as an older version might have left it.
      await appendFile(logPath, 'GET /ws?access_token=eyJ.secret.one&x=1 body {"access_token": "secret-two"}\n');
      await recordToasts(main);
      await main.click("[data-testid=trace-log-row-action]");
      await main.waitForFunction(() => window.shownToasts.includes("Log saved to Downloads and shown in your file manager"));
      const exported = (await readdir(app.downloads)).filter((name) => /^kestova-penvale-capture-trace-\d+\.log$/.test(name));
      assert.equal(exported.length, 1, `exported: ${exported}`);
      const content = await readFile(join(app.downloads, exported[0]), "utf8");
      assert.match(content, /access_token=REDACTED&x=1/);
      assert.match(content, /"access_token":"REDACTED"/);
      assert.doesNotMatch(content, /secret/);
      await waitFor(async () => (await app.opened()).length > 0, { what: "the file manager to be asked" });
      assert.ok((await app.opened()).some((opened) => opened.includes("Downloads")), `opened: ${await app.opened()}`);
      await screenshot(main, `settings-${mode}-en-log-exported`);
    });

    it("keeps the interface language across a restart", async () => {
      await chooseInterfaceLanguage(main, "zh");
      main = await app.restart();
      await main.waitForSelector("[data-testid=main-layout]", { timeout: 30000 });
      await main.waitForFunction(() => document.documentElement.lang === "zh-CN");
      assert.equal(await text(main, "[data-testid=coming-up] h2"), "即将开始");
      await openSettings(main);
      assert.equal(await main.$eval("[data-testid=ui-language]", (node) => node.value), "zh");
      await chooseInterfaceLanguage(main, "en");
    });

    it("finds a newer release with Check for updates", async () => {
      await app.publishRelease("2.0.4");
      await main.waitForSelector("[data-testid=update-button]:not([disabled])");
      await main.click("[data-testid=update-button]");
      const dialog = await main.waitForSelector("[data-testid=confirm-dialog]");
      assert.equal(await dialog.$eval("h2", (node) => node.textContent), "Update available");
      assert.match(await dialog.evaluate((node) => node.textContent), /Version 2\.0\.4 is available\./);
      await screenshot(main, `settings-${mode}-en-update-available`);
      await main.click("[data-testid=confirm-cancel]");
      await main.waitForSelector("[data-testid=confirm-dialog]", { hidden: true });
      assert.ok(await main.$("[data-testid=settings-dialog]"), "the settings stay open under the question");
    });
  });
}
