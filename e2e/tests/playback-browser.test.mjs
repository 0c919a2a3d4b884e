// Playing from a transcript line in browser mode: the built interface in chromium, where no
// meeting audio is on hand.
import { startBrowserApp } from "../support/browser.mjs";
import { playbackSuite } from "../support/playbackSuite.mjs";

playbackSuite("browser", async () => {
  const browserApp = await startBrowserApp();
  return { main: await browserApp.open(), stop: () => browserApp.stop() };
});
