// The app-shell cases, run against one way of showing the interface (browser mode or the
// real program). `start()` returns { main, float, insideShell, stop }.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { startReferenceService } from "../../ui/test-support/referenceService.mjs";
import { draft, loadSignedIn, screenshot, testSession, texts } from "./appShellScenes.mjs";

const ids = (page, selector) => page.$$eval(selector, (nodes) => nodes.map((node) => node.dataset.noteId));

async function openSideMenu(page) {
  await page.click("[data-testid=open-menu]");
  await page.waitForSelector("[data-testid=side-menu]");
}

async function closeSideMenu(page) {
  await page.click("[data-testid=side-menu-backdrop]", { offset: { x: 380, y: 300 } });
  await page.waitForSelector("[data-testid=side-menu]", { hidden: true });
}

/** Records every toast text shown from now on (a later toast may replace one at once). */
async function recordToasts(page) {
  await page.evaluate(() => {
    window.shownToasts = [];
    new MutationObserver(() => {
      const text = document.querySelector("[data-testid=toast]")?.textContent;
      if (text && window.shownToasts.at(-1) !== text) window.shownToasts.push(text);
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
  });
}

async function askToDelete(page, title) {
  const row = await page.waitForSelector(`xpath///div[@data-testid="history-row"][.//span[text()="${title}"]]`);
  await row.hover();
  await (await row.$("[data-testid=history-delete]")).click();
  return page.waitForSelector("[data-testid=confirm-dialog]");
}

export function appShellSuite(mode, start) {
  describe(`app shell (${mode})`, () => {
    let service;
    let app;
    let main;
    let session;
    const seeded = () => [
      draft(session.user.id, "Weekly sync", 0, 1),
      draft(session.user.id, "Budget review", 7, 2),
      draft(session.user.id, "Kickoff", 8, 3),
    ];

    before(async () => {
      service = await startReferenceService();
      app = await start(service.baseUrl);
      main = app.main;
      session = await testSession(service.baseUrl, `shell-${mode}`);
    });
    after(async () => {
      await app?.stop();
      await service?.stop();
    });

    it("shows the main layout at 400 × 647 with the home screen on the paper page", async () => {
      await loadSignedIn(main, { session, drafts: seeded() });
      const layout = await main.evaluate(() => ({
        width: window.innerWidth,
        height: window.innerHeight,
        titleBar: document.querySelector("[data-testid=title-bar]").getBoundingClientRect().height,
        page: getComputedStyle(document.querySelector("[data-testid=main-layout]")).backgroundColor,
        heading: getComputedStyle(document.querySelector("[data-testid=coming-up] h2")).fontFamily,
        lang: document.documentElement.lang,
        title: document.title,
      }));
      assert.deepEqual([layout.width, layout.height, layout.titleBar], [400, 647, 36]);
      assert.equal(layout.page, "rgb(249, 248, 243)");
      assert.match(layout.heading, /^Lora/);
      assert.deepEqual([layout.lang, layout.title], ["en", "Kestova Penvale"]);
      assert.equal((await texts(main, "[data-testid=coming-up-day]")).length, 5);
      assert.equal(await main.$("[data-testid=side-menu]"), null);
      assert.deepEqual(await texts(main, "[data-testid=continue-row] .shell-continue-title"), ["Weekly sync", "Budget review", "Kickoff"]);
      const windowButtons = await main.$$("[data-testid^=window-]");
      assert.equal(windowButtons.length, app.insideShell ? 3 : 0);
      await screenshot(main, `app-shell-${mode}-en-home`);
    });

    it("opens the side menu with the history by period and searches it", async () => {
      await openSideMenu(main);
      assert.deepEqual(await texts(main, "[data-testid=history] h3"), ["Today", "Previous 7 days", "Older"]);
      await screenshot(main, `app-shell-${mode}-en-side-menu`);
      await main.type("[data-testid=side-menu-search]", "  BUDGET ");
      assert.deepEqual(await texts(main, "[data-testid=history-row] .shell-history-title"), ["Budget review"]);
      await main.type("[data-testid=side-menu-search]", "x");
      assert.equal(await main.$eval("[data-testid=history-empty]", (node) => node.textContent), "No matching notes.");
      await closeSideMenu(main);
      await openSideMenu(main);
      assert.equal(await main.$eval("[data-testid=side-menu-search]", (input) => input.value), "", "closing the menu clears the search");
      await closeSideMenu(main);
    });

    it("focuses the search with Ctrl+K only while the side menu is open", async () => {
      const pressCtrlK = async () => {
        await main.keyboard.down("Control");
        await main.keyboard.press("k");
        await main.keyboard.up("Control");
      };
      await main.click("[data-testid=home-screen] h2");
      await pressCtrlK();
      assert.equal(await main.$("[data-testid=side-menu]"), null);
      assert.equal(await main.evaluate(() => document.activeElement?.dataset?.testid ?? null), null);
      await openSideMenu(main);
      await pressCtrlK();
      assert.equal(await main.evaluate(() => document.activeElement?.dataset?.testid), "side-menu-search");
      await closeSideMenu(main);
    });

    it("creates and opens a note with Quick note and with Ctrl+N", async () => {
      const before = new Set(await ids(main, "[data-testid=continue-row]"));
      await main.click("[data-testid=quick-note]");
      const note = await main.waitForSelector("[data-testid=note-screen]");
      const id = await note.evaluate((node) => node.dataset.noteId);
      assert.ok(id.startsWith("note_") && !before.has(id), `a new note opened: ${id}`);
      assert.equal(await note.evaluate((node) => node.textContent), "New note");
      assert.ok(await main.$("[data-testid=title-back]"));
      assert.equal(await main.$("[data-testid=open-menu]"), null);
      await main.click("[data-testid=title-home]");
      await main.waitForSelector("[data-testid=home-screen]");
      assert.equal((await ids(main, "[data-testid=continue-row]"))[0], id);

      await main.keyboard.down("Control");
      await main.keyboard.press("n");
      await main.keyboard.up("Control");
      const second = await main.waitForSelector("[data-testid=note-screen]");
      assert.notEqual(await second.evaluate((node) => node.dataset.noteId), id);
      await main.click("[data-testid=title-back]");
      await main.waitForSelector("[data-testid=home-screen]");
    });

    it("deletes a note from the side menu only after confirmation", async () => {
      await openSideMenu(main);
      const dialog = await askToDelete(main, "Kickoff");
      assert.equal(await dialog.$eval("h2", (node) => node.textContent), "Delete note?");
      assert.equal(await dialog.$eval("p", (node) => node.textContent), '"Kickoff" will be deleted.');
      assert.equal(await dialog.$eval("[data-testid=confirm-accept]", (node) => node.textContent), "Delete");
      assert.equal(
        await dialog.$eval("[data-testid=confirm-accept]", (node) => getComputedStyle(node).backgroundColor),
        "rgb(220, 38, 38)",
      );
      await screenshot(main, `app-shell-${mode}-en-confirm`);
      await main.click("[data-testid=confirm-cancel]");
      await main.waitForSelector("[data-testid=confirm-dialog]", { hidden: true });

      await askToDelete(main, "Kickoff");
      await main.keyboard.press("Escape");
      await main.waitForSelector("[data-testid=confirm-dialog]", { hidden: true });
      await askToDelete(main, "Kickoff");
      await main.mouse.click(5, 5);
      await main.waitForSelector("[data-testid=confirm-dialog]", { hidden: true });
      assert.ok((await texts(main, "[data-testid=history-row] .shell-history-title")).includes("Kickoff"), "kept after cancel, Escape and backdrop");

      await askToDelete(main, "Kickoff");
      await recordToasts(main);
      await main.click("[data-testid=confirm-accept]");
      await main.waitForFunction(() => window.shownToasts.includes("Note deleted"));
      assert.ok(!(await texts(main, "[data-testid=history-row] .shell-history-title")).includes("Kickoff"));
      assert.deepEqual(await texts(main, "[data-testid=history] h3"), ["Today", "Previous 7 days"]);
      await closeSideMenu(main);
    });

    it("shows the screens in Chinese with the document language zh-CN", async () => {
      await loadSignedIn(main, { session, drafts: seeded(), locale: "zh" });
      assert.equal(await main.evaluate(() => document.documentElement.lang), "zh-CN");
      assert.equal(await main.$eval("[data-testid=coming-up] h2", (node) => node.textContent), "即将开始");
      await screenshot(main, `app-shell-${mode}-zh-home`);
      await openSideMenu(main);
      assert.deepEqual(await texts(main, "[data-testid=history] h3"), ["今天", "过去 7 天", "更早"]);
      await screenshot(main, `app-shell-${mode}-zh-side-menu`);
      await askToDelete(main, "Kickoff");
      await screenshot(main, `app-shell-${mode}-zh-confirm`);
      await main.keyboard.press("Escape");
      await main.waitForSelector("[data-testid=confirm-dialog]", { hidden: true });
    });

    it("shows neither title bar nor side menu in the recording float", async () => {
      const float = await app.float();
      assert.ok(await float.$("[data-testid=recording-float-root]"));
      assert.equal(await float.$("[data-testid=title-bar]"), null);
      assert.equal(await float.$("[data-testid=side-menu]"), null);
      assert.equal(await float.evaluate(() => getComputedStyle(document.body).backgroundColor), "rgba(0, 0, 0, 0)");
    });
  });
}
