// Note templates in browser mode: the built interface in chromium, without the desktop shell
// and so without the service's lists.
import { startBrowserApp } from "../support/browser.mjs";
import { templatesSuite } from "../support/templatesSuite.mjs";

templatesSuite("browser", async () => {
  const browserApp = await startBrowserApp();
  return { main: await browserApp.open(), stop: () => browserApp.stop() };
});
