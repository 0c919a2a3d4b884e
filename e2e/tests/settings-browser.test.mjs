// The settings dialog in browser mode: the built interface in chromium, without the desktop shell.
import { startBrowserApp } from "../support/browser.mjs";
import { settingsSuite } from "../support/settingsSuite.mjs";

settingsSuite("browser", async () => {
  const browserApp = await startBrowserApp();
  return { main: await browserApp.open(), insideShell: false, stop: () => browserApp.stop() };
});
