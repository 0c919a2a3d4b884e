// Browser mode: the built interface served from a loopback port and shown in Debian's
// chromium, driven by puppeteer-core. Here the interface runs without the desktop shell.
import { createReadStream } from "node:fs";
import { mkdtemp, rm, stat } from "node:fs/promises";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { dirname, extname, join, normalize } from "node:path";
import puppeteer from "puppeteer-core";
import { programPath } from "./program.mjs";

/** The interface the program embeds: `ui-dist` beside the program, unless KESTOVA_UI_DIST says otherwise. */
export const uiDist = process.env.KESTOVA_UI_DIST ?? join(dirname(programPath), "ui-dist");
export const chromiumPath = process.env.KESTOVA_CHROMIUM ?? "/usr/bin/chromium";

const CONTENT_TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".woff2": "font/woff2",
  ".wav": "audio/wav",
  ".json": "application/json",
};

function serveFolder(root) {
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://localhost").pathname)).replace(/^(\.\.[/\\])+/, "");
    const file = join(root, path === "/" ? "index.html" : path);
    const found = file.startsWith(root) && (await stat(file).catch(() => null))?.isFile();
    if (!found) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "content-type": CONTENT_TYPES[extname(file)] ?? "application/octet-stream" });
    createReadStream(file).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => resolve(server));
  });
}

export class BrowserApp {
  constructor(server, browser, profile) {
    this.server = server;
    this.browser = browser;
    this.profile = profile;
    this.origin = `http://127.0.0.1:${server.address().port}`;
  }

  /** A new tab at the page (`search` e.g. "?window=recording-float"), once the boot loader is replaced. */
  async open(search = "", viewport = { width: 400, height: 647 }) {
    const page = await this.browser.newPage();
    await page.setViewport(viewport);
    // The page hands the suites its handles (`window.kestovaCapture`, …) only when asked first.
    await page.evaluateOnNewDocument(() => {
      window.kestovaTestHandles = true;
    });
    await page.goto(`${this.origin}/index.html${search}`);
    await page.waitForFunction(() => !document.querySelector("[data-testid=boot-loader]"), { timeout: 30000 });
    return page;
  }

  async stop() {
    await this.browser.close();
    await new Promise((resolveClose) => this.server.close(resolveClose));
    await rm(this.profile, { recursive: true, force: true });
  }
}

/** `args`: more chromium switches, e.g. fake media devices. */
export async function startBrowserApp({ dist = uiDist, args = [] } = {}) {
  const server = await serveFolder(dist);
  const profile = await mkdtemp(join(tmpdir(), "kestova-chromium-"));
  try {
    const browser = await puppeteer.launch({
      executablePath: chromiumPath,
      headless: true,
      args: [
        "--headless",
        "--no-sandbox",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        `--user-data-dir=${profile}`,
        ...args,
      ],
    });
    return new BrowserApp(server, browser, profile);
  } catch (error) {
    server.close();
    await rm(profile, { recursive: true, force: true });
    throw error;
  }
}
