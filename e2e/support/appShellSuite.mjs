// The app-shell cases, run against one way of showing the interface (browser mode or the
// real program). `start()` returns { main, float, insideShell, stop }.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { startReferenceService } from "../../ui/test-support/referenceService.mjs";
import { seriousAccessibilityFindings } from "./axe.mjs";
import { closeSideMenu, draft, loadSignedIn, recordToasts, screenshot, seedGeneratedMeeting, testSession, texts, withGeneratedContent } from "./appShellScenes.mjs";

const KESTOVA_GREEN = "rgb(15, 118, 110)";
const WHITE = "rgb(255, 255, 255)";

const ids = (page, selector) => page.$$eval(selector, (nodes) => nodes.map((node) => node.dataset.noteId));

async function openSideMenu(page) {
  await page.click("[data-testid=open-menu]");
  await page.waitForSelector("[data-testid=side-menu]");
}

/** The row of a list ("history-row", "continue-row") that shows `title`. */
const rowTitled = (page, list, title) => page.waitForSelector(`xpath///div[@data-testid="${list}"][.//span[text()="${title}"]]`);
const continueRow = (page, title) => rowTitled(page, "continue-row", title);

async function askToDelete(page, title) {
  const row = await rowTitled(page, "history-row", title);
  await row.hover();
  await (await row.$("[data-testid=history-delete]")).click();
  return page.waitForSelector("[data-testid=confirm-dialog]");
}


async function shareFromHome(page, row) {
  await (await row.$("[data-testid=continue-more]")).click();
  await page.click("[data-testid=continue-share]");
}

const filledColours = (element) => element.evaluate((node) => [getComputedStyle(node).backgroundColor, getComputedStyle(node).color]);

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
      service = await startReferenceService({ testHooks: true });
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
      assert.deepEqual(await seriousAccessibilityFindings(main, "[data-testid=main-layout]"), []);
      const windowButtons = await main.$$("[data-testid^=window-]");
      assert.equal(windowButtons.length, app.insideShell ? 3 : 0);
      await screenshot(main, `app-shell-${mode}-en-home`);
    });

    it("opens the side menu with the history by period and searches it", async () => {
      await openSideMenu(main);
      assert.deepEqual(await texts(main, "[data-testid=history] h3"), ["Today", "Previous 7 days", "Older"]);
      await screenshot(main, `app-shell-${mode}-en-side-menu`);
      await main.type("[data-testid=side-menu-search]", "  BUDGET ");
      await main.waitForSelector("[data-testid=search-result]");
      assert.deepEqual(await texts(main, "[data-testid=search-result] .shell-history-title"), ["Budget review"]);
      assert.equal(await main.$("[data-testid=history]"), null, "the results take the history's place");
      await main.type("[data-testid=side-menu-search]", "x");
      await main.waitForFunction(() => document.querySelector("[data-testid=search-empty]")?.textContent === "No matching notes.");
      await closeSideMenu(main);
      await openSideMenu(main);
      assert.equal(await main.$eval("[data-testid=side-menu-search]", (input) => input.value), "", "closing the menu clears the search");
      await closeSideMenu(main);
    });

    it("shows the side menu's buttons without a browser border, with the focus ring only for keyboard focus", async () => {
      const look = (selector) =>
        main.$eval(selector, (node) => {
          const style = getComputedStyle(node);
          return { border: style.borderTopWidth, outline: style.outlineStyle, ring: style.boxShadow };
        });
      const unfocused = { border: "0px", outline: "none", ring: "none" };
      const keyboardRing = { border: "0px", outline: "none", ring: `${KESTOVA_GREEN} 0px 0px 0px 1px inset, rgba(15, 118, 110, 0.15) 0px 0px 0px 3px` };
      await openSideMenu(main);
      assert.deepEqual(await look("[data-testid=side-menu-home]"), unfocused);
      await main.click("[data-testid=account-button]");
      await main.waitForSelector("[data-testid=account-menu]");
      assert.deepEqual(await look("[data-testid=account-button]"), unfocused, "a click shows no ring");
      await main.click("[data-testid=account-button]");
      await main.click("[data-testid=side-menu-search]");
      await main.keyboard.press("Tab");
      assert.equal(await main.evaluate(() => document.activeElement?.dataset?.testid), "side-menu-home");
      assert.deepEqual(await look("[data-testid=side-menu-home]"), keyboardRing);
      await screenshot(main, `app-shell-${mode}-en-side-menu-keyboard-focus`);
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
      assert.equal(await note.evaluate((node) => node.querySelector("[data-testid=note-title]").value), "New note");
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

    /**
     * Loads the home screen with a note whose notes were generated: a meeting on the service when
     * the program's proxy reaches it, else a local draft (browser mode has no service configured).
     */
    async function loadWithGeneratedNote(title, locale = "en") {
      const drafts = seeded();
      if (app.insideShell) await seedGeneratedMeeting(service.baseUrl, session, `shell-${mode}`, title);
      else drafts.push(withGeneratedContent(draft(session.user.id, title, 0, 4), "We agreed on the budget."));
      await loadSignedIn(main, { session, drafts, locale });
      return continueRow(main, title);
    }

    it("shares a generated note from the home list after confirmation and shows the sent page", async () => {
      const row = await loadWithGeneratedNote("Board update");
      await recordToasts(main);
      await shareFromHome(main, await continueRow(main, "Kickoff"));
      await main.waitForFunction(() => window.shownToasts.includes("Generate meeting notes before sharing to Kestova"));
      assert.equal(await main.$("[data-testid=confirm-dialog]"), null, "no confirmation for a note without generated notes");
      await main.waitForSelector("[data-testid=toast]", { hidden: true });

      await shareFromHome(main, row);
      const dialog = await main.waitForSelector("[data-testid=confirm-dialog]");
      assert.equal(await dialog.$eval("h2", (node) => node.textContent), "Send to Kestova?");
      assert.equal(await dialog.$eval("p", (node) => node.textContent), "This meeting note will be sent to Kestova so your agents can use it.");
      const send = await dialog.$("[data-testid=confirm-accept]");
      assert.equal(await send.evaluate((node) => node.textContent), "Send");
      assert.deepEqual(await filledColours(send), [KESTOVA_GREEN, WHITE]);
      assert.ok(await main.$("[data-testid=note-screen]"), "the note is opened before it is sent");
      await screenshot(main, `app-shell-${mode}-en-send-confirm`);

      await send.click();
      const sentPage = await main.waitForSelector("[data-testid=sent-page]");
      assert.deepEqual(await texts(main, "[data-testid=sent-page] h2, [data-testid=sent-page] p, [data-testid=sent-page] button"), [
        "Sent to Kestova",
        "Your agents can now use this meeting note.",
        "Done",
        "Back to note",
      ]);
      assert.equal(await main.$eval("[data-testid=title-bar] .shell-titlebar-centre", (node) => node.textContent), "Sent");
      assert.deepEqual(await filledColours(await sentPage.$("[data-testid=sent-done]")), [KESTOVA_GREEN, WHITE]);
      assert.match(await sentPage.$eval("h2", (node) => getComputedStyle(node).fontFamily), /^Lora/);
      await screenshot(main, `app-shell-${mode}-en-sent`);

      await main.click("[data-testid=sent-back-to-note]");
      await main.waitForSelector("[data-testid=note-screen]");
      await main.click("[data-testid=title-home]");
      await main.waitForSelector("[data-testid=home-screen]");
      await openSideMenu(main);
      const sentRow = await rowTitled(main, "history-row", "Board update");
      assert.ok(await sentRow.$(".shell-dot-sent"), "the history marks the note as sent");
      await closeSideMenu(main);
    });

    it("shows the screens in Chinese with the document language zh-CN", async () => {
      const shareable = await loadWithGeneratedNote("Roadmap", "zh");
      assert.equal(await main.evaluate(() => document.documentElement.lang), "zh-CN");
      assert.equal(await main.$eval("[data-testid=coming-up] h2", (node) => node.textContent), "即将开始");
      const who = await texts(main, "[data-testid=continue-row] .shell-continue-open .ui-micro");
      assert.ok(who.length > 0 && who.every((line) => line.startsWith("我 · ")), who.join(" | "));
      await screenshot(main, `app-shell-${mode}-zh-home`);
      await openSideMenu(main);
      assert.deepEqual(await texts(main, "[data-testid=history] h3"), ["今天", "过去 7 天", "更早"]);
      await screenshot(main, `app-shell-${mode}-zh-side-menu`);
      await askToDelete(main, "Kickoff");
      await screenshot(main, `app-shell-${mode}-zh-confirm`);
      await main.keyboard.press("Escape");
      await main.waitForSelector("[data-testid=confirm-dialog]", { hidden: true });
      await closeSideMenu(main);

      await shareFromHome(main, shareable);
      const dialog = await main.waitForSelector("[data-testid=confirm-dialog]");
      assert.deepEqual(await texts(main, "[data-testid=confirm-dialog] h2, [data-testid=confirm-accept]"), ["发送到 Kestova？", "发送"]);
      await screenshot(main, `app-shell-${mode}-zh-send-confirm`);
      await (await dialog.$("[data-testid=confirm-accept]")).click();
      await main.waitForSelector("[data-testid=sent-page]");
      assert.equal(await main.$eval("[data-testid=sent-page] h2", (node) => node.textContent), "已发送到 Kestova");
      assert.equal(await main.$eval("[data-testid=sent-done]", (node) => node.textContent), "完成");
      await screenshot(main, `app-shell-${mode}-zh-sent`);
    });

    it("shows the version in the settings' About section, with the update check only inside the shell", async () => {
      await loadSignedIn(main, { session });
      await openSideMenu(main);
      await main.click("[data-testid=account-button]");
      await main.click("[data-testid=account-settings]");
      const about = await main.waitForSelector("[data-testid=settings-about]");
      assert.equal(await about.$eval("h3", (node) => node.textContent), "About");
      assert.equal(await main.$eval("[data-testid=about-version]", (node) => node.textContent), "Kestova Penvale v2.0.3");
      const row = await main.$("[data-testid=update-row]");
      assert.equal(row !== null, app.insideShell);
      if (row) {
        assert.equal(await main.$eval("[data-testid=update-button]", (node) => node.textContent), "Check for updates");
        assert.equal(
          await main.$eval("[data-testid=update-row-label]", (node) => node.title),
          "Updates download automatically after sign-in and install when you’re not in a meeting.",
        );
      }
      assert.deepEqual(await seriousAccessibilityFindings(main, "[data-testid=settings-dialog]"), []);
      await screenshot(main, `app-shell-${mode}-en-settings-about`);
      await main.click("[data-testid=settings-dialog] button[aria-label='Close settings']");
      await main.waitForSelector("[data-testid=settings-dialog]", { hidden: true });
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
