// Driving the search across every note: Ctrl+F from anywhere, typing, reading the results.
import { texts } from "./appShellScenes.mjs";

/** Opens the side menu at its search with Ctrl+F and types `query` over what was there. */
export async function searchFor(page, query) {
  await page.keyboard.down("Control");
  await page.keyboard.press("f");
  await page.keyboard.up("Control");
  await page.waitForFunction(() => document.activeElement?.dataset?.testid === "side-menu-search", { timeout: 10000 });
  await page.keyboard.press("Backspace");
  await page.keyboard.type(query);
}

/** Waits until `count` results show; returns them as shown. */
export async function waitForResults(page, count, timeout = 30000) {
  await page.waitForFunction((n) => document.querySelectorAll("[data-testid=search-result]").length === n, { timeout }, count);
  return page.$$eval("[data-testid=search-result]", (rows) =>
    rows.map((row) => ({
      noteId: row.dataset.noteId,
      kind: row.dataset.kind,
      lineId: row.dataset.lineId ?? null,
      marked: [...row.querySelectorAll("mark")].map((mark) => mark.textContent),
    })),
  );
}

export const markedTexts = (page) => texts(page, "[data-testid=search-result] mark");
