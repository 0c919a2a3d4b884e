// The note templates' cases, run against one way of showing the interface (browser mode or the
// real program). `start(serviceBaseUrl)` returns { main, stop } and, with `restarts`,
// `restart()` (quits, starts again with the same stored data, returns the new main
// page). `withService`: the reference service stands behind the interface, so the manager has the
// Installed and Marketplace tabs.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { startReferenceService } from "../../ui/test-support/referenceService.mjs";
import { seriousAccessibilityFindings } from "./axe.mjs";
import { draft, loadSignedIn, recordToasts, reloadInLocale, screenshot, testSession, texts } from "./appShellScenes.mjs";

const USER_TEMPLATES_KEY = "kestova-note-templates-v1";
const DRAFTS_KEY_PREFIX = "kestova-penvale-local-drafts-v1:";
const NOTE_TITLE = "Design review";

const CATEGORIES_EN = ["General", "Sales & Customer", "Project & Delivery", "Team & Management", "Hiring & People", "Learning & External"];
const BUILTIN_NAMES_EN = [
  "General Meeting",
  "Quick Notes",
  "Customer Discovery",
  "Sales Follow-up",
  "Account Management",
  "Customer Success",
  "Client Requirement Meeting",
  "Project Sync",
  "Project Kick-off",
  "Issue Review",
  "Stand-up",
  "Weekly Team Meeting",
  "1 to 1",
  "Hiring Interview",
  "Learning Notes",
];

const text = (page, selector) => page.$eval(selector, (node) => node.textContent.trim());
const templateIds = (page, selector) => page.$$eval(selector, (nodes) => nodes.map((node) => node.dataset.templateId));

const toastShown = (page, message) => page.waitForFunction((want) => window.shownToasts.includes(want), {}, message);

async function openNoteTitled(page, title) {
  const row = await page.waitForSelector(`xpath///div[@data-testid="continue-row"][.//span[text()="${title}"]]`);
  await (await row.$(".shell-continue-open")).click();
  await page.waitForSelector("[data-testid=template-picker-button]");
}

async function openPickerMenu(page) {
  await page.click("[data-testid=template-picker-button]");
  await page.waitForSelector("[data-testid=template-picker-menu]");
  // The menu loads its lists again on opening; wait for the built-in group to fill.
  await page.waitForFunction(() => document.querySelectorAll("[data-testid=template-picker-entry]").length >= 14);
}

async function openManagerFromPicker(page) {
  await openPickerMenu(page);
  await page.click("[data-testid=template-picker-all]");
  await page.waitForSelector("[data-testid=template-list]:not([aria-busy=true])");
}

async function openRow(page, templateId) {
  await page.click(`[data-testid=template-row][data-template-id="${templateId}"]`);
  return page.waitForSelector(`[data-testid=template-detail][data-template-id="${templateId}"]`);
}

async function backToList(page) {
  await page.click("[data-testid=template-back]");
  await page.waitForSelector("[data-testid=template-list]");
}

async function closeManager(page) {
  await page.click("[data-testid=template-manager-close]");
  await page.waitForSelector("[data-testid=template-manager]", { hidden: true });
}

async function typeInto(page, selector, value) {
  await page.click(selector);
  await page.type(selector, value);
}

const storedDraft = (page, userId) =>
  page.evaluate((key) => JSON.parse(localStorage.getItem(key) ?? "[]"), DRAFTS_KEY_PREFIX + userId);

export function templatesSuite(mode, start, { withService = false, restarts = false } = {}) {
  describe(`note templates (${mode})`, () => {
    let service;
    let app;
    let main;
    let session;
    let userTemplateId;

    before(async () => {
      service = await startReferenceService({ testHooks: true });
      app = await start(service.baseUrl);
      main = app.main;
      session = await testSession(service.baseUrl, `templates-${mode}`);
      await loadSignedIn(main, { session, drafts: [draft(session.user.id, NOTE_TITLE, 0, 1)] });
      await recordToasts(main);
    });
    after(async () => {
      await app?.stop();
      await service?.stop();
    });

    it("shows the applied template on the note, and the picker lists the fifteen built-in templates", async () => {
      await openNoteTitled(main, NOTE_TITLE);
      assert.equal(await text(main, "[data-testid=template-picker-button]"), "✨General Meeting");
      await openPickerMenu(main);
      assert.deepEqual(await texts(main, "[data-testid=template-picker-menu] h3"), ["Templates"]);
      assert.deepEqual(await texts(main, "[data-testid=template-picker-entry] .templates-row-name"), BUILTIN_NAMES_EN);
      assert.deepEqual(
        await main.$$eval("[data-testid=template-picker-entry][aria-current=true]", (nodes) => nodes.map((node) => node.dataset.templateId)),
        ["general"],
      );
      assert.deepEqual(await texts(main, "[data-testid=template-picker-all], [data-testid=template-picker-new]"), ["All templates", "New template"]);
      assert.deepEqual(await seriousAccessibilityFindings(main), []);
      await screenshot(main, `templates-${mode}-en-picker`);
    });

    it("opens the manager with the built-in templates by category, searches them and shows one read-only", async () => {
      await main.click("[data-testid=template-picker-all]");
      await main.waitForSelector("[data-testid=template-list]:not([aria-busy=true])");
      assert.equal(await text(main, "#template-manager-title"), "Note templates");
      assert.equal((await main.$$("[data-testid^=template-tab-]")).length, withService ? 2 : 0);
      if (withService) assert.deepEqual(await texts(main, "[role=tab]"), ["Installed", "Marketplace"]);
      assert.deepEqual(await texts(main, "[data-testid=template-list] h3"), CATEGORIES_EN);
      assert.equal((await main.$$("[data-testid=template-row]")).length, 15);
      assert.equal(await main.$eval("[data-testid=template-search]", (input) => input.placeholder), "Search templates…");
      assert.equal(
        await main.$eval("[data-testid=template-manager]", (node) => getComputedStyle(node).backgroundColor),
        "rgb(255, 255, 255)",
      );
      assert.deepEqual(await seriousAccessibilityFindings(main), []);
      await screenshot(main, `templates-${mode}-en-manager`);

      await main.type("[data-testid=template-search]", "STAND");
      assert.deepEqual(await templateIds(main, "[data-testid=template-row]"), ["stand_up"]);
      const detail = await openRow(main, "stand_up");
      assert.equal(await text(main, "[data-testid=template-detail] .templates-name"), "Stand-up");
      assert.equal(await text(main, "[data-testid=template-author]"), "Built-in");
      assert.equal(
        await text(main, "[data-testid=template-detail] .templates-field p"),
        "I attended a daily stand-up. Keep notes short: progress, today's focus, blockers, and immediate action items.",
      );
      assert.deepEqual(await texts(main, "[data-testid=template-section] .ui-subheading"), ["Updates", "Today's Focus", "Blockers", "Action Items"]);
      assert.deepEqual(await texts(main, "[data-testid=template-section] .templates-badge"), ["Key points", "Key points", "Risks", "Action items"]);
      assert.equal(await detail.$("input, textarea"), null, "built-in templates are read-only");
      assert.equal(await detail.$("[data-testid=template-install]") !== null, withService);
      assert.deepEqual(await seriousAccessibilityFindings(main), []);
      await screenshot(main, `templates-${mode}-en-builtin-detail`);
      await backToList(main);
      await main.click("[data-testid=template-search]", { clickCount: 3 });
      await main.keyboard.press("Backspace");
    });

    if (withService) {
      it("removes a template from Installed and installs it from the Marketplace", async () => {
        await openRow(main, "hiring");
        assert.equal(await text(main, "[data-testid=template-install]"), "Remove");
        await main.click("[data-testid=template-install]");
        await toastShown(main, "Template removed");
        await main.waitForFunction(() => document.querySelector("[data-testid=template-install]") === null);
        await backToList(main);
        await main.waitForSelector("[data-testid=template-list]:not([aria-busy=true])");
        assert.ok(!(await templateIds(main, "[data-testid=template-row]")).includes("hiring"));

        await main.click("[data-testid=template-tab-market]");
        await main.waitForSelector("[data-testid=template-tab-market][aria-selected=true]");
        await main.waitForFunction(() => document.querySelectorAll("[data-testid=template-row] .templates-badge").length === 14);
        assert.equal(await main.$("[data-testid=template-row][data-template-id=hiring] .templates-badge"), null);
        await screenshot(main, `templates-${mode}-en-marketplace`);
        await openRow(main, "hiring");
        assert.equal(await text(main, "[data-testid=template-install]"), "Install");
        await main.click("[data-testid=template-install]");
        await toastShown(main, "Template installed");
        await backToList(main);
        await main.waitForSelector("[data-testid=template-tab-installed][aria-selected=true]");
        await main.waitForFunction(() => document.querySelectorAll("[data-testid=template-row]").length === 15);
      });
    }

    it("creates, edits, duplicates and deletes a template of the user's own, kept at once", async () => {
      await main.click("[data-testid=template-new]");
      await toastShown(main, "Template created");
      const detail = await main.waitForSelector("[data-testid=template-detail]");
      userTemplateId = await detail.evaluate((node) => node.dataset.templateId);
      assert.match(userTemplateId, /^user_\d+_[0-9a-z]{5}$/);
      assert.equal(await main.$eval("[data-testid=template-name]", (input) => input.placeholder), "Untitled template");
      assert.equal(
        await main.$eval("[data-testid=template-context]", (input) => input.placeholder),
        "Give an overview of the meeting and your goals for it.",
      );
      assert.equal(await text(main, "[data-testid=template-author]"), `${session.user.displayName} (me)`);

      await typeInto(main, "[data-testid=template-name]", "Design crit");
      await typeInto(main, "[data-testid=template-context]", "A weekly review of product designs.");
      await main.click("[data-testid=template-add-section]");
      await main.click("[data-testid=template-add-section]");
      const sectionFields = await main.$$eval("[data-testid=template-section] input, [data-testid=template-section] textarea", (nodes) =>
        nodes.map((node) => node.placeholder),
      );
      assert.deepEqual(sectionFields, ["Section title", "Instructions for AI…", "Section title", "Instructions for AI…"]);
      await typeInto(main, "[data-testid=template-section]:nth-child(1) [data-testid=template-section-title]", "Feedback");
      await typeInto(main, "[data-testid=template-section]:nth-child(1) [data-testid=template-section-instructions]", "List the feedback given.");
      await main.select("[data-testid=template-section]:nth-child(1) [data-testid=template-section-kind]", "decisions");
      await main.click("[data-testid=template-section]:nth-child(2) [data-testid=template-section-remove]");
      await main.click("[data-testid=template-favorite]");
      assert.deepEqual(await seriousAccessibilityFindings(main), []);
      await screenshot(main, `templates-${mode}-en-user-detail`);

      const stored = await main.evaluate((key) => JSON.parse(localStorage.getItem(key)), USER_TEMPLATES_KEY);
      assert.equal(stored.length, 1);
      assert.deepEqual(
        { ...stored[0], sections: stored[0].sections.map(({ title, kind, instructions }) => ({ title, kind, instructions })) },
        {
          id: userTemplateId,
          icon: "#",
          name: "Design crit",
          author: "user",
          meetingContext: "A weekly review of product designs.",
          sections: [{ title: "Feedback", kind: "decisions", instructions: "List the feedback given." }],
          isFavorite: true,
        },
      );

      await main.click("[data-testid=template-more]");
      await main.click("[data-testid=template-duplicate]");
      await toastShown(main, "Template duplicated");
      await main.waitForFunction(
        (original) => {
          const shown = document.querySelector("[data-testid=template-detail]");
          return shown && shown.dataset.templateId !== original;
        },
        {},
        userTemplateId,
      );
      assert.equal(await main.$eval("[data-testid=template-name]", (input) => input.value), "Design crit copy");

      await main.click("[data-testid=template-more]");
      await main.click("[data-testid=template-delete]");
      const dialog = await main.waitForSelector("[data-testid=confirm-dialog]");
      assert.deepEqual(await texts(main, "[data-testid=confirm-dialog] h2, [data-testid=confirm-dialog] p, [data-testid=confirm-accept]"), [
        "Delete template?",
        "Delete “Design crit copy”? This can’t be undone.",
        "Delete",
      ]);
      await screenshot(main, `templates-${mode}-en-delete-confirm`);
      await (await dialog.$("[data-testid=confirm-accept]")).click();
      await toastShown(main, "Template deleted");
      await main.waitForSelector(`[data-testid=template-detail][data-template-id="${userTemplateId}"]`);
      await backToList(main);
      if (withService) assert.ok(await main.$("[data-testid=template-tab-market][aria-selected=true]"), "a new template opens the marketplace");
      assert.deepEqual(await texts(main, "[data-testid=template-group-user] .templates-row-name"), ["Design crit"]);
      await closeManager(main);
    });

    it("applies the user's template to the note, and keeps the choice across a reload", async () => {
      await openPickerMenu(main);
      assert.deepEqual(await texts(main, "[data-testid=template-picker-menu] h3"), ["Templates", "My templates"]);
      await main.click(`[data-testid=template-picker-entry][data-template-id="${userTemplateId}"]`);
      await main.waitForFunction(() => document.querySelector("[data-testid=template-picker-menu]") === null);
      assert.equal(await text(main, "[data-testid=template-picker-button]"), "#Design crit");
      const [stored] = (await storedDraft(main, session.user.id)).filter((note) => note.title === NOTE_TITLE);
      assert.equal(stored.appliedTemplateId, userTemplateId);

      await main.reload();
      await main.waitForSelector("[data-testid=main-layout]", { timeout: 30000 });
      await recordToasts(main);
      await openNoteTitled(main, NOTE_TITLE);
      assert.equal(await text(main, "[data-testid=template-picker-button]"), "#Design crit");
    });

    if (restarts) {
      it("keeps the note's template and the user's templates across a restart of the program", async () => {
        main = await app.restart();
        await main.waitForSelector("[data-testid=main-layout]", { timeout: 30000 });
        await recordToasts(main);
        await openNoteTitled(main, NOTE_TITLE);
        assert.equal(await text(main, "[data-testid=template-picker-button]"), "#Design crit");
        assert.equal(await main.$eval("[data-testid=template-picker-button]", (node) => node.dataset.templateId), userTemplateId);
      });
    }

    it("offers 'New template' in the picker by opening the manager", async () => {
      await openPickerMenu(main);
      await main.click("[data-testid=template-picker-new]");
      await toastShown(main, "Create templates in manager");
      await main.waitForSelector("[data-testid=template-list]");
      await closeManager(main);
    });

    it("shows the picker and the manager in Chinese", async () => {
      await reloadInLocale(main, "zh");
      await openNoteTitled(main, NOTE_TITLE);
      await openPickerMenu(main);
      assert.deepEqual(await texts(main, "[data-testid=template-picker-menu] h3"), ["模板", "我的模板"]);
      assert.deepEqual(await seriousAccessibilityFindings(main), []);
      await screenshot(main, `templates-${mode}-zh-picker`);
      await main.click("[data-testid=template-picker-all]");
      await main.waitForSelector("[data-testid=template-list]:not([aria-busy=true])");
      assert.equal(await text(main, "#template-manager-title"), "笔记模板");
      assert.equal(await text(main, "[data-testid=template-list] h3"), "我的模板");
      assert.deepEqual(await seriousAccessibilityFindings(main), []);
      await screenshot(main, `templates-${mode}-zh-manager`);
      await openRow(main, "general");
      assert.equal(await text(main, "[data-testid=template-author]"), "内置");
      await screenshot(main, `templates-${mode}-zh-builtin-detail`);
      await backToList(main);
      await openRow(main, userTemplateId);
      assert.deepEqual(await seriousAccessibilityFindings(main), []);
      await screenshot(main, `templates-${mode}-zh-user-detail`);
      await closeManager(main);
      await reloadInLocale(main, "en");
    });
  });
}
