// The search across every note in browser mode (the built interface in chromium, real IndexedDB):
// Ctrl+F from anywhere, results with the match marked in English and Chinese, the keyboard,
// a transcript result opening its line, accounts kept apart across reloads; every screen passes
// axe-core.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { draft, loadSignedIn, screenshot, texts } from "../support/appShellScenes.mjs";
import { seriousAccessibilityFindings } from "../support/axe.mjs";
import { startBrowserApp } from "../support/browser.mjs";
import { searchFor, waitForResults } from "../support/searchScenes.mjs";

function session(id) {
  return {
    token: "header.payload.signature",
    loggedInAt: Date.now(),
    user: { id, email: `${id}@example.com`, displayName: `User ${id}`, provider: "test", avatarInitial: "U" },
  };
}

function spokenLine(id, text, seconds) {
  return { id, startTime: seconds, recordedAt: new Date().toISOString(), source: "system", speaker: "Others", text, isFinal: true };
}

const filler = Array.from({ length: 60 }, (_, i) => spokenLine(`seg_fill_${i}`, `item ${i} of the agenda was discussed`, i * 5));

function seeded(userId) {
  return [
    {
      ...draft(userId, "Harbour visit", 1, 1),
      transcript: [...filler, spokenLine("seg_harbour", "the ferry leaves the harbour at noon", 400), ...filler.slice(0, 10)],
    },
    { ...draft(userId, "Planning", 3, 2), myNotes: "Book the harbour ferry; 确认飞艇预算" },
    { ...draft(userId, "季度回顾", 5, 3), myNotes: "讨论了预算和发布日期" },
  ];
}

describe("search across every note in browser mode", () => {
  let app;
  let page;
  const alice = session("alice");

  before(async () => {
    app = await startBrowserApp();
    page = await app.open();
    await loadSignedIn(page, { session: alice, drafts: seeded("alice") });
  });
  after(async () => app?.stop());

  it("opens at Ctrl+F from the home screen and marks the matches", async () => {
    await page.click("[data-testid=home-screen] h2");
    await searchFor(page, "HARBOUR");
    const results = await waitForResults(page, 2);
    assert.deepEqual(
      results.map((result) => [result.kind, result.marked]),
      [
        ["title", ["Harbour", "harbour"]],
        ["notes", ["harbour"]],
      ],
    );
    assert.deepEqual(await texts(page, "[data-testid=search-result] .shell-history-title"), ["Harbour visit", "Planning"]);
    assert.deepEqual(await seriousAccessibilityFindings(page, "[data-testid=side-menu]"), []);
    await screenshot(page, "search-browser-en-results");
  });

  it("moves through the results with the arrow keys and opens a transcript line with Enter", async () => {
    await searchFor(page, "ferry noon");
    const [result] = await waitForResults(page, 1);
    assert.equal(result.lineId, "seg_harbour");
    await page.keyboard.press("Enter");
    const found = await page.waitForSelector("[data-testid=transcript-line][data-found]", { timeout: 10000 });
    assert.equal(await found.evaluate((node) => node.dataset.lineId), "seg_harbour");
    const shown = await found.evaluate((node) => {
      const list = node.closest("[data-testid=transcript-lines]").getBoundingClientRect();
      const line = node.getBoundingClientRect();
      return line.top >= list.top && line.bottom <= list.bottom;
    });
    assert.ok(shown, "the line is scrolled into view");
    assert.deepEqual(await seriousAccessibilityFindings(page, "[data-testid=transcript-panel]"), []);
    await screenshot(page, "search-browser-en-found-line");

    await searchFor(page, "harbour");
    await waitForResults(page, 2);
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.querySelector("[data-testid=note-screen]")?.dataset.noteId?.endsWith("seed2"));
  });

  it("finds Chinese words in the Chinese interface", async () => {
    await loadSignedIn(page, { session: alice, drafts: seeded("alice"), locale: "zh" });
    await searchFor(page, "预算");
    const results = await waitForResults(page, 2);
    assert.deepEqual(results.map((result) => result.marked), [["预算"], ["预算"]]);
    assert.deepEqual(await seriousAccessibilityFindings(page, "[data-testid=side-menu]"), []);
    await screenshot(page, "search-browser-zh-results");
    await searchFor(page, "没有的词");
    await page.waitForFunction(() => document.querySelector("[data-testid=search-empty]")?.textContent === "没有匹配的笔记。");
  });

  it("keeps accounts apart: another account finds nothing of the first, whose index stays on disk", async () => {
    await loadSignedIn(page, { session: session("bob") });
    await searchFor(page, "harbour");
    await page.waitForFunction(() => document.querySelector("[data-testid=search-empty]")?.textContent === "No matching notes.");
    const stored = await page.evaluate(async () => {
      const documents = (name) =>
        new Promise((resolve, reject) => {
          const request = indexedDB.open(name);
          request.onerror = () => reject(request.error);
          request.onsuccess = () => {
            const db = request.result;
            const all = db.transaction("documents", "readonly").objectStore("documents").getAll();
            all.onsuccess = () => {
              db.close();
              resolve(all.result.map((document) => document.id));
            };
          };
        });
      return { alice: await documents("kestova-search-alice"), bob: await documents("kestova-search-bob") };
    });
    assert.deepEqual(stored.bob, []);
    assert.ok(stored.alice.some((id) => id.endsWith("seed1|transcript|1")), JSON.stringify(stored.alice));
    await loadSignedIn(page, { session: alice, drafts: seeded("alice") });
    await searchFor(page, "ferry");
    const lines = (await waitForResults(page, 2)).map((result) => result.lineId);
    assert.ok(lines.includes("seg_harbour"), JSON.stringify(lines));
  });
});
