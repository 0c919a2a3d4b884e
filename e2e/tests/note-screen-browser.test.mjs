// The note screen in browser mode: the built interface in chromium, without the desktop shell
// and so without generation.
import { startBrowserApp } from "../support/browser.mjs";
import { noteScreenSuite } from "../support/noteScreenSuite.mjs";

noteScreenSuite("browser", async () => {
  const browserApp = await startBrowserApp();
  return { main: await browserApp.open(), stop: () => browserApp.stop() };
});
