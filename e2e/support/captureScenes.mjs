// Steps of a recording in the program's main window, shared by the suites that record.
import assert from "node:assert/strict";

/** Presses record (or resume) on the note and answers the real "Before you start" dialog. */
export async function recordNote(page, noteId) {
  await page.evaluate((id) => {
    window.recordOutcome = window.kestovaCapture.startCaptureForNote(id).then(
      () => "ok",
      (error) => String(error),
    );
  }, noteId);
  const dialog = await page.waitForSelector("[data-testid=confirm-dialog]", { timeout: 30000 });
  assert.match(await dialog.evaluate((node) => node.textContent), /Before you start.*Please inform all participants first/s);
  assert.equal(await page.$eval("[data-testid=confirm-accept]", (button) => button.disabled), true, "start waits for the tick");
  await page.click("[data-testid=confirm-checkbox]");
  await page.click("[data-testid=confirm-accept]");
  assert.equal(await page.evaluate(() => window.recordOutcome), "ok");
  assert.equal(await page.evaluate(() => window.kestovaCapture.store.getState().status), "capturing");
}
