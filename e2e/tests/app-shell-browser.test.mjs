// The app shell in browser mode: the built interface in chromium, without the desktop shell.
import { appShellSuite } from "../support/appShellSuite.mjs";
import { startBrowserApp } from "../support/browser.mjs";

appShellSuite("browser", async () => {
  const browserApp = await startBrowserApp();
  return {
    main: await browserApp.open(),
    float: () => browserApp.open("?window=recording-float", { width: 60, height: 36 }),
    insideShell: false,
    stop: () => browserApp.stop(),
  };
});
