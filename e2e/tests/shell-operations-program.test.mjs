// What the real program's shell does for its pages beyond commands: the opener (addresses and
// files, through a stand-in `xdg-open` that writes down what it is asked to open), the windows'
// icon, the page's content policy, and the process operations relaunch and exit. The session
// bus is a private one without a file manager, so revealing a file opens its folder when the
// desktop's application for folders is a file manager, and nothing otherwise.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { pathToFileURL } from "node:url";
import { startProgram, waitFor } from "../support/program.mjs";
import { standInOpener } from "../support/standInOpener.mjs";
import { mainWindow } from "../support/x11.mjs";

async function privateSessionBus(folder) {
  const daemon = spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1", `--address=unix:path=${join(folder, "bus")}`], {
    stdio: ["ignore", "pipe", "ignore"],
  });
  const address = await new Promise((resolve, reject) => {
    daemon.stdout.once("data", (chunk) => resolve(String(chunk).trim()));
    daemon.once("exit", (code) => reject(new Error(`dbus-daemon ended with ${code}`)));
  });
  return { address, stop: () => daemon.kill() };
}

/** The sizes of the icons a window carries in _NET_WM_ICON: [[width, height], …]. */
function windowIconSizes(id) {
  const text = execFileSync("xprop", ["-id", id, "_NET_WM_ICON"], { encoding: "utf8", maxBuffer: 64 * 1024 * 1024 });
  return [...text.matchAll(/Icon \((\d+) x (\d+)\)/g)].map((m) => [Number(m[1]), Number(m[2])]);
}

describe("shell operations in the program", () => {
  let folder;
  let opener;
  let bus;
  let program;
  let main;
  let server;
  let remote;

  before(async () => {
    folder = await mkdtemp(join(tmpdir(), "kestova-e2e-shell-ops-"));
    opener = await standInOpener(folder);
    bus = await privateSessionBus(folder);
    server = createServer((request, response) => {
      if (request.url === "/remote.js") {
        response.writeHead(200, { "content-type": "text/javascript" }).end("window.__remoteScriptRan = true;");
      } else {
        response.writeHead(200, { "content-type": "text/html" }).end("<!doctype html><p>framed</p>");
      }
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    remote = `http://127.0.0.1:${server.address().port}`;
    program = await startProgram({ env: { ...opener.env, DBUS_SESSION_BUS_ADDRESS: bus.address } });
    main = await program.ready("main");
  });
  after(async () => {
    await program?.stop();
    bus?.stop();
    server?.close();
    await rm(folder, { recursive: true, force: true });
  });

  it("opens allowed addresses with the system opener and refuses the others", async () => {
    const answers = await main.evaluate(async () => {
      const open = (url) => window.kestovaShell.opener.openUrl(url).then(() => "opened", (error) => error);
      return [await open("https://example.com/help?lang=en"), await open("ms-settings:sound"), await open("ftp://example.com/file")];
    });
    assert.deepEqual(answers, ["opened", "opened", "URL not allowed: ftp://example.com/file"]);
    assert.deepEqual(await waitFor(async () => ((await opener.opened()).length >= 2 ? opener.opened() : null), { what: "two opened addresses" }), [
      "https://example.com/help?lang=en",
      "ms-settings:sound",
    ]);
  });

  it("reveals an exported file by opening its folder when no file manager is on the bus", async () => {
    const before = (await opener.opened()).length;
    const exported = await main.evaluate(() =>
      window.kestovaShell.invoke("export_note_markdown", { fileName: "Weekly sync", markdown: "# Weekly sync\n" }),
    );
    assert.equal(await main.evaluate((path) => window.kestovaShell.opener.revealItemInDir(path), exported), null);
    const folderUrl = pathToFileURL(join(program.home, "Downloads")).href;
    assert.deepEqual(await waitFor(async () => (await opener.opened()).slice(before).at(0), { what: "the folder to open" }), folderUrl);

    const refused = await main.evaluate(async (missing) => {
      const reveal = (path) => window.kestovaShell.opener.revealItemInDir(path).catch((error) => error);
      return [await reveal(missing), await reveal("Weekly sync.md")];
    }, join(program.home, "Downloads", "gone.md"));
    assert.deepEqual(refused, [`No such file: ${join(program.home, "Downloads", "gone.md")}`, "Not an absolute path: Weekly sync.md"]);
    assert.equal((await opener.opened()).length, before + 1, "a refused reveal opens nothing");
  });

  it("opens nothing to reveal a file when folders would open in a browser, and says which folder it is in", async () => {
    await opener.setFolderHandler("browser.desktop", "Network;WebBrowser;");
    const before = (await opener.opened()).length;
    const exported = await main.evaluate(() =>
      window.kestovaShell.invoke("export_note_markdown", { fileName: "Weekly sync", markdown: "# Weekly sync\n" }),
    );
    const refused = await main.evaluate((path) => window.kestovaShell.opener.revealItemInDir(path).catch((error) => error), exported);
    assert.equal(refused, `No file manager is set up to show ${join(program.home, "Downloads")}`);
    assert.equal((await opener.opened()).length, before);
    await opener.setFolderHandler("files.desktop", "System;FileManager;");
  });

  it("gives its windows the program's icon", async () => {
    const window = await waitFor(() => mainWindow(program.pid), { what: "the main window" });
    const widths = windowIconSizes(window.id).map(([width]) => width);
    assert.ok(widths.includes(32) && widths.includes(128), `icon sizes: ${widths.join(", ")}`);
  });

  it("runs only the page's own scripts: no remote or unhashed inline script, no text as code, no frames", async () => {
    const outcome = await main.evaluate(async (remote) => {
      const violations = [];
      document.addEventListener("securitypolicyviolation", (event) => violations.push(`${event.effectiveDirective} ${event.blockedURI}`));
      // Text as code (a timer given a string, like eval): refused by the policy.
      setTimeout("window.__textAsCodeRan = true", 0);
      const remoteScript = document.createElement("script");
      // Over https, which the policy no longer admits for scripts (the port answers plain http).
      remoteScript.src = `${remote.replace("http:", "https:")}/remote.js`;
      const remoteLoaded = new Promise((resolve) => {
        remoteScript.onload = () => resolve(true);
        remoteScript.onerror = () => resolve(false);
      });
      document.head.append(remoteScript);
      const inline = document.createElement("script");
      inline.textContent = "window.__inlineScriptRan = true;";
      document.head.append(inline);
      const frame = document.createElement("iframe");
      frame.src = `${remote}/framed`;
      document.body.append(frame);
      const loaded = await remoteLoaded;
      await new Promise((resolve) => setTimeout(resolve, 500));
      frame.remove();
      return {
        textAsCodeRan: window.__textAsCodeRan === true,
        remoteLoaded: loaded || window.__remoteScriptRan === true,
        inlineRan: window.__inlineScriptRan === true,
        violations: [...new Set(violations)].sort(),
      };
    }, remote);
    assert.deepEqual(outcome, {
      textAsCodeRan: false,
      remoteLoaded: false,
      inlineRan: false,
      violations: [`frame-src ${remote}`, "script-src eval", `script-src-elem ${remote.replace("http:", "https:")}/remote.js`, "script-src-elem inline"],
    });
    // The page's own hashed inline script ran: the float window's page marks itself transparent.
    const float = await program.ready("recording-float");
    assert.equal(await float.evaluate(() => document.documentElement.classList.contains("recording-float-window")), true);
  });

  it("relaunches itself and ends with the exit code a page asks for", async () => {
    const refused = await main.evaluate(() => window.kestovaShell.process.exit(300).catch((error) => error));
    assert.equal(refused, "code must be a whole number from 0 to 255");

    const disconnected = new Promise((resolve) => program.browser.once("disconnected", resolve));
    main.evaluate(() => window.kestovaShell.process.relaunch()).catch(() => {});
    await disconnected;
    await program.reconnect();
    main = await program.ready("main");
    assert.equal(program.child.exitCode, null, "the same process runs the new start");

    main.evaluate(() => window.kestovaShell.process.exit(3)).catch(() => {});
    assert.deepEqual(await program.exit, { code: 3, signal: null });
  });
});
