// The title bar and the transcript panel in the real program's window: the maximise button that
// reads "Restore" while the window is maximised, the panel that stays open at its height through
// maximising, restoring and hiding the window, the note's "More options" menu that Escape and a
// press outside close, and the frame's texts in Chinese.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { startReferenceService } from "../../ui/test-support/referenceService.mjs";
import { draft, loadSignedIn, reloadInLocale, screenshot, testSession } from "../support/appShellScenes.mjs";
import { startProgram } from "../support/program.mjs";

const attribute = (page, testId, name) => page.$eval(`[data-testid=${testId}]`, (node, key) => node.getAttribute(key), name);

/** The panel's shown height, once it is open; null while it is closed. */
const panelHeight = (page) =>
  page.evaluate(() => {
    const panel = document.querySelector("[data-testid=transcript-panel]");
    return panel ? Math.round(panel.getBoundingClientRect().height) : null;
  });

async function maximizeLabelBecomes(page, label) {
  await page.waitForFunction(
    (want) => document.querySelector("[data-testid=window-maximize]")?.getAttribute("aria-label") === want,
    { timeout: 10000 },
    label,
  );
}

async function openNote(page, noteId) {
  await page.click(`[data-testid=continue-row][data-note-id="${noteId}"] .shell-continue-open`);
  await page.waitForSelector(`[data-testid=note-screen][data-note-id="${noteId}"]`);
}

describe("title bar and transcript panel (program)", () => {
  let service;
  let program;
  let main;
  let note;

  before(async () => {
    service = await startReferenceService({ testHooks: true });
    const session = await testSession(service.baseUrl, "title-bar");
    note = draft(session.user.id, "Window check", 0, 1);
    program = await startProgram({ env: { KESTOVA_API_BASE: service.baseUrl } });
    main = await program.ready("main");
    await loadSignedIn(main, { session, drafts: [note] });
    await openNote(main, note.id);
  });
  after(async () => {
    await program?.stop();
    await service?.stop();
  });

  it("keeps the transcript panel open at its height while the window is maximised, restored and hidden", async () => {
    await main.click("[data-testid=record-control-wave]");
    await main.waitForSelector("[data-testid=transcript-panel]");
    const handle = await (await main.$("[data-testid=transcript-resize]")).boundingBox();
    await main.mouse.move(handle.x + handle.width / 2, handle.y + handle.height / 2);
    await main.mouse.down();
    await main.mouse.move(handle.x + handle.width / 2, handle.y - 80, { steps: 5 });
    await main.mouse.up();
    const height = await panelHeight(main);
    assert.ok(height > 0);

    assert.equal(await attribute(main, "window-maximize", "aria-label"), "Maximize");
    await main.click("[data-testid=window-maximize]");
    await maximizeLabelBecomes(main, "Restore");
    assert.equal(await attribute(main, "window-maximize", "title"), "Restore");
    assert.equal(await panelHeight(main), height, "open at its height while maximised");
    await screenshot(main, "title-bar-program-en-maximized");

    await main.click("[data-testid=window-maximize]");
    await maximizeLabelBecomes(main, "Maximize");
    assert.equal(await panelHeight(main), height, "open at its height once restored");

    await main.evaluate(() => window.kestovaShell.invoke("background_main_window_command"));
    await main.evaluate(() => window.kestovaShell.invoke("restore_main_window_command"));
    await main.waitForFunction(() => document.visibilityState === "visible");
    assert.equal(await panelHeight(main), height, "open at its height after hiding and showing the window");
  });

  it("closes the note's More options menu on Escape and on a press outside it", async () => {
    await main.click("[data-testid=note-more]");
    await main.waitForSelector("[data-testid=note-more-menu]");
    await main.keyboard.press("Escape");
    await main.waitForSelector("[data-testid=note-more-menu]", { hidden: true, timeout: 5000 });

    await main.click("[data-testid=note-more]");
    await main.waitForSelector("[data-testid=note-more-menu]");
    await main.click("[data-testid=note-title]");
    await main.waitForSelector("[data-testid=note-more-menu]", { hidden: true, timeout: 5000 });
  });

  it("reads Back, Open menu, Maximize and Restore in Chinese", async () => {
    await reloadInLocale(main, "zh");
    await openNote(main, note.id);
    assert.equal(await main.$eval("[data-testid=title-back] span", (node) => node.textContent), "返回");
    assert.equal(await attribute(main, "window-maximize", "aria-label"), "最大化");
    await main.click("[data-testid=window-maximize]");
    await maximizeLabelBecomes(main, "还原");
    await screenshot(main, "title-bar-program-zh-maximized");
    await main.click("[data-testid=window-maximize]");
    await maximizeLabelBecomes(main, "最大化");
    await main.click("[data-testid=title-home]");
    await main.waitForSelector("[data-testid=open-menu]");
    assert.equal(await attribute(main, "open-menu", "aria-label"), "打开菜单");
    await reloadInLocale(main, "en");
  });
});
