// Note content in browser mode (built interface in chromium): every input of the hostile corpus
// rendered through the note's read-only view and its editor, with no script run and no script
// link left; the views' accessibility and look in both languages.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { startReferenceService } from "../../ui/test-support/referenceService.mjs";
import { loadSignedIn, screenshot, testSession } from "../support/appShellScenes.mjs";
import { seriousAccessibilityFindings } from "../support/axe.mjs";
import { startBrowserApp } from "../support/browser.mjs";
import { editableDraft, hostileCorpus, leftovers, openFromHistory, readOnlyDraft } from "../support/noteContentScenes.mjs";

const BATCH = 20;
const SAMPLE = "## Summary\n\nWe agreed on the **budget**.\n\n## Action items\n\n- Ann: send the plan\n- Bo: book the room\n\n## Next steps\n\n1. Review\n2. Sign off";

describe("note content (browser)", () => {
  let service;
  let browserApp;
  let main;
  let session;
  const dialogs = [];

  before(async () => {
    service = await startReferenceService({ testHooks: true });
    browserApp = await startBrowserApp();
    main = await browserApp.open();
    main.on("dialog", (dialog) => {
      dialogs.push(dialog.message());
      void dialog.dismiss();
    });
    session = await testSession(service.baseUrl, "note-content-browser");
  });
  after(async () => {
    await browserApp?.stop();
    await service?.stop();
  });

  it("renders every hostile input read-only, and every fourth in the editor, without running a script", async () => {
    const userId = session.user.id;
    // The read-only view takes HTML through both sanitisers; the editor only ever loads
    // Markdown converted with everything escaped, so a sample of the corpus suffices there.
    const drafts = hostileCorpus.flatMap((entry, index) => [
      readOnlyDraft(userId, `hostile ${index} read`, entry.text, 2 * index),
      ...(index % 4 === 0 ? [editableDraft(userId, `hostile ${index} edit`, entry.text, 2 * index + 1)] : []),
    ]);
    assert.ok(hostileCorpus.length >= 100);
    const problems = [];
    // A page load per batch keeps the history short, so each note opens quickly.
    for (let first = 0; first < drafts.length; first += BATCH) {
      const batch = drafts.slice(first, first + BATCH);
      await loadSignedIn(main, { session, drafts: batch });
      for (const note of batch) {
        await openFromHistory(main, note.id);
        // Give a loading image, frame or style the time to fail or run.
        await new Promise((resolve) => setTimeout(resolve, 30));
        const { found, canary } = await leftovers(main);
        if (found.length || canary !== null) problems.push({ title: note.title, found, canary });
      }
      await new Promise((resolve) => setTimeout(resolve, 300));
      const late = await main.evaluate(() => window.kestovaCanary ?? null);
      if (late !== null) problems.push({ batch: first, canary: late });
    }
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.deepEqual(problems, []);
    assert.equal(await main.evaluate(() => window.kestovaCanary ?? null), null);
    assert.deepEqual(dialogs, []);
  });

  for (const locale of ["en", "zh"]) {
    it(`shows the read-only view and the editor (${locale}) without serious accessibility findings`, async () => {
      const userId = session.user.id;
      const readOnly = readOnlyDraft(userId, "Budget review", SAMPLE, 1);
      const editable = editableDraft(userId, "Planning", SAMPLE, 2, "We agreed on the **budget**.");
      await loadSignedIn(main, { session, drafts: [readOnly, editable], locale });

      await openFromHistory(main, readOnly.id);
      assert.match(await main.$eval("[data-testid=enhanced-read-only]", (node) => node.innerHTML), /<h2>Summary<\/h2>/);
      assert.deepEqual(await seriousAccessibilityFindings(main), []);
      await screenshot(main, `note-content-browser-${locale}-read-only`);

      await openFromHistory(main, editable.id);
      await main.waitForSelector("[data-testid=enhanced-editor]");
      await main.click("[data-testid=note-more]");
      await main.waitForSelector("[data-testid=note-more-menu]");
      assert.deepEqual(await seriousAccessibilityFindings(main), []);
      await screenshot(main, `note-content-browser-${locale}-editing`);
      await main.click("[data-testid=note-more]");
    });
  }
});
