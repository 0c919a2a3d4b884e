// The sign-in screen in browser mode: the built interface in chromium, without the desktop
// shell and without a configured service.
import { startBrowserApp } from "../support/browser.mjs";
import { signInSuite } from "../support/signInSuite.mjs";

/** Replaces the page's window.open by a recorder; the returned function waits for `count` addresses. */
async function recordWindowOpen(page) {
  await page.evaluate(() => {
    window.openedUrls = [];
    window.open = (url) => {
      window.openedUrls.push(String(url));
      return null;
    };
  });
  return async (count) => {
    await page.waitForFunction((n) => window.openedUrls.length >= n, {}, count);
    return page.evaluate(() => window.openedUrls);
  };
}

signInSuite(
  "browser",
  async () => {
    const browserApp = await startBrowserApp();
    return { main: await browserApp.open(), recordOpenedUrls: recordWindowOpen, createAccountUrl: null, stop: () => browserApp.stop() };
  },
  { signsIn: false },
);
