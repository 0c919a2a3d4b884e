// The note screen's cases, run against one way of showing the interface. Browser mode (no
// service behind the interface): a note's own notes and its enhanced note in English and
// Chinese, title editing and a typed-only note. The real program with the reference service:
// a scripted meeting generated, its template and language switched, and the enhanced note still
// there after a restart. `start(serviceBaseUrl)` returns { main, stop } and, with `withService`,
// `restart()`.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { startReferenceService } from "../../ui/test-support/referenceService.mjs";
import { waitFor } from "./program.mjs";
import { seriousAccessibilityFindings } from "./axe.mjs";
import { boxedCharacters } from "./glyphs.mjs";
import { draft, loadSignedIn, recordToasts, reloadInLocale, screenshot, testSession, texts } from "./appShellScenes.mjs";

const MEETING_TITLE = "Launch review";
const SCRIPTED_MEETING = [
  "Good morning everyone, let us review the launch plan and the budget.",
  "We decided to ship the release on Monday after the final review.",
  "I will send the rollout checklist by Friday.",
  "There is a risk that the vendor delays the certificate renewal.",
  "The landing page copy is finished and the pricing table is ready.",
  "Who owns the customer announcement?",
];
const STAND_UP_HEADINGS = ["Updates", "Today's Focus", "Blockers", "Action Items"];
const STAND_UP_HEADINGS_ZH = ["进展", "今日重点", "阻碍", "待办事项"];
const GENERAL_HEADINGS = ["Summary", "Key Points", "Decisions", "Action Items", "Open Questions", "Follow-up"];

// The enhanced note of a note that can be edited is its Markdown in the editor.
const EDITOR = "[data-testid=enhanced-editor]";
const editorHeadings = (page) => texts(page, `${EDITOR} h2`);
const buttonState = (page) => page.$eval("[data-testid=enhanced-note-button]", (node) => node.dataset.state);
const toastShown = (page, message) => page.waitForFunction((want) => window.shownToasts.includes(want), {}, message);

function enhancedDraft(userId) {
  return {
    ...draft(userId, MEETING_TITLE, 0, 1),
    status: "enhanced",
    myNotes: "Check the launch budget\nAsk about the certificate",
    enhancedNote: {
      summary: "The team reviewed the launch plan and agreed to ship on Monday.",
      keyPoints: ["The landing page copy is finished.", "The pricing table is ready."],
      decisions: ["Ship the release on Monday."],
      risks: ["The vendor may delay the certificate renewal."],
      openQuestions: ["Who owns the customer announcement?"],
      actionItems: [{ id: "a1", text: "Send the rollout checklist", owner: "Ben", dueDate: "Friday", status: "open" }],
      followUpDraft: "Share the checklist with the support team.",
    },
  };
}

async function openNoteTitled(page, title) {
  const row = await page.waitForSelector(`xpath///div[@data-testid="continue-row"][.//span[text()="${title}"]]`);
  await (await row.$(".shell-continue-open")).click();
  await page.waitForSelector("[data-testid=note-screen] [data-testid=enhanced-note-button]");
}

async function showEnhanced(page) {
  await page.click("[data-testid=enhanced-note-button]");
  await page.waitForSelector("[data-testid=enhanced-view]");
}

async function chooseTemplate(page, templateId) {
  await page.click("[data-testid=template-picker-button]");
  await page.waitForSelector(`[data-testid=template-picker-entry][data-template-id="${templateId}"]`);
  await page.click(`[data-testid=template-picker-entry][data-template-id="${templateId}"]`);
}

async function chooseLanguage(page, search, code) {
  await page.click("[data-testid=output-language-button]");
  await page.type("[data-testid=output-language-search]", search);
  await page.click(`[data-testid=output-language-option][data-language="${code}"]`);
}

async function waitForGenerated(page, headings) {
  await page.waitForFunction(
    (editor, want) =>
      document.querySelector("[data-testid=enhanced-note-button]")?.dataset.state === "view" &&
      [...document.querySelectorAll(`${editor} h2`)].map((node) => node.textContent.trim()).join("|") === want,
    { timeout: 30000 },
    EDITOR,
    headings.join("|"),
  );
}

/** The editor's text from the heading `title` up to the next heading. */
const sectionText = (page, title) =>
  page.$eval(EDITOR, (editor, title) => {
    const heading = [...editor.querySelectorAll("h2")].find((node) => node.textContent.trim() === title);
    let text = "";
    for (let node = heading?.nextElementSibling; node && node.tagName !== "H2"; node = node.nextElementSibling) text += node.textContent + "\n";
    return text;
  }, title);

function browserCases(getMain, getSession, mode) {
  it("shows the note's own notes and its enhanced note, in English and Chinese", async () => {
    const main = getMain();
    await loadSignedIn(main, { session: getSession(), drafts: [enhancedDraft(getSession().user.id)] });
    await recordToasts(main);
    await openNoteTitled(main, MEETING_TITLE);
    assert.equal(await main.$eval("[data-testid=note-title]", (node) => node.value), MEETING_TITLE);
    assert.equal(await main.$eval("[data-testid=note-my-notes]", (node) => node.value), "Check the launch budget\nAsk about the certificate");
    assert.deepEqual(await texts(main, "[data-testid=note-view-switch] button"), ["My notes", "View enhanced note"]);
    for (const place of ["note-send", "record-control", "transcript-bar"]) assert.ok(await main.$(`[data-testid=${place}]`), place);
    assert.deepEqual(await seriousAccessibilityFindings(main), []);
    await screenshot(main, `note-screen-${mode}-en-my-notes`);

    await showEnhanced(main);
    await main.waitForSelector(EDITOR);
    assert.deepEqual(await editorHeadings(main), GENERAL_HEADINGS);
    assert.equal(await sectionText(main, "Action Items"), "Send the rollout checklist · Ben · Friday\n");
    assert.deepEqual(await seriousAccessibilityFindings(main), []);
    await screenshot(main, `note-screen-${mode}-en-enhanced`);

    await main.click("[data-testid=output-language-button]");
    const names = await boxedCharacters(main, "[data-testid=output-language-option] > span:first-child");
    assert.equal(names.length, 40);
    assert.deepEqual(names.filter((name) => name.boxed.length > 0), [], "every language's own name has its glyphs");
    await main.type("[data-testid=output-language-search]", "日本");
    assert.deepEqual(await texts(main, "[data-testid=output-language-option]"), ["日本語Japanese"]);
    assert.deepEqual(await seriousAccessibilityFindings(main), []);
    await screenshot(main, `note-screen-${mode}-en-languages`);
    await main.keyboard.press("Escape");

    await reloadInLocale(main, "zh");
    await openNoteTitled(main, MEETING_TITLE);
    assert.deepEqual(await texts(main, "[data-testid=note-view-switch] button"), ["我的笔记", "查看增强笔记"]);
    assert.deepEqual(await seriousAccessibilityFindings(main), []);
    await screenshot(main, `note-screen-${mode}-zh-my-notes`);
    await showEnhanced(main);
    await main.waitForSelector(EDITOR);
    assert.deepEqual((await editorHeadings(main)).slice(0, 3), ["摘要", "要点", "决策"]);
    assert.deepEqual(await seriousAccessibilityFindings(main), []);
    await screenshot(main, `note-screen-${mode}-zh-enhanced`);
    await reloadInLocale(main, "en");
  });

  it("commits the title with Enter, refuses a blank one, and asks a typed-only note to record first", async () => {
    const main = getMain();
    await loadSignedIn(main, { session: getSession(), drafts: [draft(getSession().user.id, "Typed only", 0, 2)] });
    await recordToasts(main);
    await openNoteTitled(main, "Typed only");
    const title = "[data-testid=note-title]";
    await main.click(title, { count: 3 });
    await main.keyboard.press("Backspace");
    await main.keyboard.press("Enter");
    await toastShown(main, "Title cannot be empty");
    await main.type(title, "Typed plan");
    await main.keyboard.press("Enter");
    await toastShown(main, "Title updated");
    await main.type("[data-testid=note-my-notes]", "Only typed words");
    await main.click(title);
    await toastShown(main, "Notes updated");

    assert.equal(await buttonState(main), "generate");
    await showEnhanced(main);
    assert.deepEqual(await texts(main, "[data-testid=enhanced-needs-recording] > *"), [
      "Record to get an AI enhanced note",
      "Typed-only notes can't be enhanced yet. Start recording in this note, and the enhanced note will be written from the meeting and your notes.",
    ]);
    assert.deepEqual(await seriousAccessibilityFindings(main), []);
  });
}

function serviceCases(getApp, getSession, getService, username) {
  let meetingId;

  it("generates the note of a finished scripted meeting, switches its template and language", async () => {
    const { main } = getApp();
    const seeded = await fetch(`${getService().baseUrl}/dev/meetings`, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify({
        username,
        title: MEETING_TITLE,
        note: "Check the launch budget",
        transcript: SCRIPTED_MEETING.map((text, index) => ({ track: index % 2 ? "system" : "mic", text, start_ms: index * 4000 })),
      }),
    });
    meetingId = (await seeded.json()).meeting_id;
    await loadSignedIn(main, { session: getSession() });
    await recordToasts(main);
    await openNoteTitled(main, MEETING_TITLE);
    assert.equal(await buttonState(main), "generate");
    await main.click("[data-testid=enhanced-note-button]");
    await waitForGenerated(main, GENERAL_HEADINGS);
    assert.match(await sectionText(main, "Decisions"), /We decided to ship the release on Monday/);

    await chooseTemplate(main, "stand_up");
    await waitForGenerated(main, STAND_UP_HEADINGS);
    await chooseLanguage(main, "chin", "zh");
    await main.waitForFunction(() => document.querySelector("[data-testid=output-language-button]")?.dataset.language === "zh");
    await waitForGenerated(main, STAND_UP_HEADINGS_ZH);

    const outputs = await fetch(`${getService().baseUrl}/api/v1/meeting-companion/meetings/template/outputs`, {
      method: "POST",
      headers: { "content-type": "application/json", authorization: `Bearer ${getSession().token}` },
      body: JSON.stringify({ meeting_id: meetingId, limit: 20 }),
    });
    const items = (await outputs.json()).items;
    assert.deepEqual(items.map((item) => [item.template_id, item.language]), [["general", "en"], ["stand_up", "en"], ["stand_up", "zh"]]);
    assert.match(items[2].markdown, /## 今日重点/);
    await screenshot(main, "note-screen-program-en-generated-zh");
  });

  it("keeps the edited enhanced note across a restart, from the service, and switches languages without generating", async () => {
    const requests = async () => (await (await fetch(`${getService().baseUrl}/dev/stats`)).json()).requests;
    const saved = async () => (await requests())["POST /api/v1/meeting-companion/meetings/template/output/update"] ?? 0;
    const { main: before } = getApp();
    await before.click(`${EDITOR} ul:last-of-type li:last-child`);
    await before.keyboard.press("End");
    await before.keyboard.type(" 周五前完成");
    await waitFor(async () => (await saved()) >= 1 && (await before.$eval("[data-testid=enhanced-save-status]", (node) => node.dataset.status)) === "saved", {
      what: "the edit saved at the service",
    });

    const main = await getApp().restart();
    await main.waitForSelector("[data-testid=main-layout]", { timeout: 30000 });
    await fetch(`${getService().baseUrl}/dev/stats`, { method: "DELETE" });
    await openNoteTitled(main, MEETING_TITLE);
    await showEnhanced(main);
    await waitForGenerated(main, STAND_UP_HEADINGS_ZH);
    assert.equal(await main.$eval("[data-testid=template-picker-button]", (node) => node.dataset.templateId), "stand_up");
    assert.equal(await main.$eval("[data-testid=output-language-button]", (node) => node.dataset.language), "zh");
    assert.match(await sectionText(main, "阻碍"), /risk that the vendor delays/);
    assert.match(await main.$eval(EDITOR, (node) => node.textContent), /周五前完成/);

    await chooseLanguage(main, "engl", "en");
    await waitForGenerated(main, STAND_UP_HEADINGS);
    await chooseLanguage(main, "chin", "zh");
    await waitForGenerated(main, STAND_UP_HEADINGS_ZH);
    assert.match(await main.$eval(EDITOR, (node) => node.textContent), /周五前完成/);
    assert.equal((await requests())["POST /api/v1/meeting-companion/meetings/template/generate"], undefined);
  });
}

export function noteScreenSuite(mode, start, { withService = false } = {}) {
  describe(`note screen (${mode})`, () => {
    let service;
    let app;
    let session;
    const username = `note-screen-${mode}`;

    before(async () => {
      service = await startReferenceService({ testHooks: true });
      app = await start(service.baseUrl);
      session = await testSession(service.baseUrl, username);
    });
    after(async () => {
      await app?.stop();
      await service?.stop();
    });

    if (withService) serviceCases(() => app, () => session, () => service, username);
    else browserCases(() => app.main, () => session, mode);
  });
}
