import assert from "node:assert/strict";
import { chmod, mkdir, readFile, writeFile } from "node:fs/promises";
import { createServer } from "node:http";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { startProgram, waitFor } from "../support/program.mjs";

/** A loopback server answering every request with one small page. */
async function startPageServer(html) {
  const server = createServer((_, res) => res.end(html));
  await new Promise((r) => server.listen(0, "127.0.0.1", r));
  return { server, origin: `http://127.0.0.1:${server.address().port}` };
}

/**
 * Makes a stand-in the desktop's web browser of the program's user: a script that writes each
 * address it is given to a file, which the returned function reads.
 */
async function installStandInBrowser(home) {
  const opened = join(home, "browser-opened.txt");
  const script = join(home, "stand-in-browser.sh");
  await writeFile(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
  await chmod(script, 0o755);
  await mkdir(join(home, "data", "applications"), { recursive: true });
  await writeFile(
    join(home, "data", "applications", "stand-in-browser.desktop"),
    `[Desktop Entry]\nType=Application\nName=Stand-in browser\nExec=${script} %u\nMimeType=x-scheme-handler/http;\n`,
  );
  await writeFile(join(home, "config", "mimeapps.list"), "[Default Applications]\nx-scheme-handler/http=stand-in-browser.desktop\n");
  return async () => (await readFile(opened, "utf8").catch(() => "")).split("\n").filter(Boolean);
}

/**
 * What a frame gets from the raw web channel transport, if it has one: the answer to the
 * channel's opening message, and to a command sent straight to the bridge object.
 */
function probeRawTransport() {
  const transport = window.qt?.webChannelTransport;
  if (!transport) return Promise.resolve({ transport: false, answers: [] });
  return new Promise((resolve) => {
    const answers = [];
    setTimeout(() => resolve({ transport: true, answers }), 3000);
    transport.onmessage = (message) => {
      const data = JSON.parse(message.data);
      answers.push(data);
      const methods = data?.data?.kestovaBridge?.methods;
      const invoke = methods?.find(([name]) => name === "invoke");
      if (invoke) {
        transport.send(JSON.stringify({ type: 6, object: "kestovaBridge", method: invoke[1], args: [7, "query_speech_recognition_status", "{}"], id: 2 }));
      }
    };
    transport.send(JSON.stringify({ type: 3, id: 1 }));
  });
}

describe("command bridge", () => {
  let program;
  let main;
  let browserOpened;
  before(async () => {
    program = await startProgram();
    browserOpened = await installStandInBrowser(program.home);
    main = await program.ready("main");
  });
  after(async () => {
    await program?.stop();
  });

  it("answers a command with its result and an argument error with a text naming key and command", async () => {
    const [ok, error] = await main.evaluate(async () => [
      await window.kestovaShell.invoke("request_speech_recognition_permission"),
      await window.kestovaShell.invoke("save_meeting_audio_local", { track: "mic", bodyBase64: "" }).catch((e) => e),
    ]);
    assert.equal(ok, "unsupported");
    assert.equal(typeof error, "string");
    assert.match(error, /meetingId/);
    assert.match(error, /save_meeting_audio_local/);
  });

  it("rejects a name that is not a command", async () => {
    const error = await main.evaluate(() => window.kestovaShell.invoke("no_such_command").catch((e) => e));
    assert.match(error, /not found/);
  });

  it("refuses window operations with malformed arguments and keeps running", async () => {
    const errors = await main.evaluate(async () => {
      const w = window.kestovaShell.window;
      return [
        await w.setBackgroundColor(["a", 0, 0, 0]).catch((e) => e),
        await w.setBackgroundColor([0, 0, 0, 999]).catch((e) => e),
        await w.setPosition("left", 3).catch((e) => e),
      ];
    });
    assert.deepEqual(errors, [
      "rgba must be four whole numbers from 0 to 255",
      "rgba must be four whole numbers from 0 to 255",
      "x and y must be numbers",
    ]);
    assert.equal(await main.evaluate(() => window.kestovaShell.invoke("query_speech_recognition_status")), "unsupported");
  });

  it("delivers an event to every window that listens, and only to those", async () => {
    const float = await program.ready("recording-float");
    const subscribe = () =>
      new Promise((resolve) => {
        window.kestovaShell.listen("recording-float-level", (payload) => {
          window.__received = (window.__received ?? []).concat([payload]);
        });
        resolve();
      });
    await float.evaluate(subscribe);
    await main.evaluate(subscribe);
    await main.evaluate(() => window.kestovaShell.emit("recording-float-level", { level: 0.42 }));
    for (const page of [main, float]) {
      await page.waitForFunction(() => window.__received?.length === 1);
      assert.deepEqual(await page.evaluate(() => window.__received), [{ level: 0.42 }]);
    }
  });

  it("refuses arguments and payloads that are not what a call takes, and keeps running", async () => {
    // Straight through the channel, past the shell object that always sends well-formed text.
    const answers = await main.evaluate(
      () =>
        new Promise((resolve) => {
          new QWebChannel(qt.webChannelTransport, (channel) => {
            const bridge = channel.objects.kestovaBridge;
            const answers = {};
            const settle = (id, answer) => {
              answers[id] = answer;
              if (Object.keys(answers).length === 5) resolve(answers);
            };
            bridge.resolved.connect((id, json) => settle(id, { ok: json }));
            bridge.rejected.connect((id, text) => settle(id, { err: text }));
            bridge.windowOperation(1, "window.set_position", "[1]");
            bridge.windowOperation(2, "window.set_background_color", "{not json");
            bridge.emitEvent(3, "recording-float-level", "{not json");
            bridge.invoke(4, "query_speech_recognition_status", "[1");
            bridge.windowOperation(5, "updater.download", "7");
          });
        }),
    );
    assert.deepEqual(answers, {
      1: { err: "The arguments of window.set_position must be a JSON object" },
      2: { err: "The arguments of window.set_background_color are not valid JSON" },
      3: { err: "The payload of event recording-float-level is not valid JSON" },
      4: { err: "The arguments of query_speech_recognition_status are not valid JSON" },
      5: { err: "The arguments of updater.download must be a JSON object" },
    });
    // The second channel client took the page's transport over; a new document has its own.
    await main.reload();
    main = await program.ready("main");
    assert.equal(await main.evaluate(() => window.kestovaShell.invoke("query_speech_recognition_status")), "unsupported");
  });

  it("gives a frame of another origin inside an app page no way to the bridge", async () => {
    const { server, origin } = await startPageServer("<!doctype html><title>framed</title><p>framed page</p>");
    try {
      // The page's own policy decides which frames may load; this checks the bridge behind it.
      await main.setBypassCSP(true);
      await main.reload();
      main = await program.ready("main");
      await main.evaluate((src) => {
        const frame = document.createElement("iframe");
        frame.src = src;
        document.body.append(frame);
      }, `${origin}/framed.html`);
      const frame = await waitFor(() => main.frames().find((f) => f.url().startsWith(origin)), { what: "the framed page" });
      await frame.waitForFunction(() => document.readyState === "complete");
      assert.equal(await frame.evaluate(() => typeof window.kestovaShell), "undefined");
      assert.deepEqual(await frame.evaluate(probeRawTransport), { transport: false, answers: [] });
      // A blank frame made by the framed page is of its origin and no way in either.
      const nested = await frame.evaluate(() => {
        const blank = document.createElement("iframe");
        document.body.append(blank);
        return typeof blank.contentWindow.qt?.webChannelTransport;
      });
      assert.equal(nested, "undefined");
      // The page itself still talks to the core.
      assert.equal(await main.evaluate(() => window.kestovaShell.invoke("query_speech_recognition_status")), "unsupported");
    } finally {
      await main.setBypassCSP(false);
      await main.reload();
      main = await program.ready("main");
      server.close();
    }
  });

  it("opens a page that leads its window to another origin in the web browser, and stays", async () => {
    const { server, origin } = await startPageServer("<!doctype html><title>other</title>");
    try {
      const before = main.url();
      await main.evaluate((href) => {
        const link = document.createElement("a");
        link.href = href;
        link.textContent = "elsewhere";
        document.body.append(link);
        link.click();
      }, `${origin}/from-link`);
      await main.evaluate((href) => window.location.assign(href), `${origin}/from-script`);
      const opened = await waitFor(async () => ((await browserOpened()).length === 2 ? browserOpened() : null), {
        what: "the web browser to be given both addresses",
      });
      assert.deepEqual(opened.sort(), [`${origin}/from-link`, `${origin}/from-script`]);
      assert.equal(main.url(), before);
      assert.equal(await main.evaluate(() => window.kestovaShell.invoke("query_speech_recognition_status")), "unsupported");
    } finally {
      server.close();
    }
  });

  it("gives a page from another origin no way to run commands", async () => {
    const server = createServer((_, res) => res.end("<!doctype html><title>other</title><p>remote page</p>"));
    await new Promise((r) => server.listen(0, "127.0.0.1", r));
    try {
      const page = await program.page("main");
      await page.goto(`http://127.0.0.1:${server.address().port}/`);
      assert.equal(await page.evaluate(() => typeof window.kestovaShell), "undefined");
      // Even talking to the channel directly is refused by the core.
      const answer = await page.evaluate(
        () =>
          new Promise((resolve) => {
            new QWebChannel(qt.webChannelTransport, (channel) => {
              const bridge = channel.objects.kestovaBridge;
              bridge.resolved.connect((id, json) => resolve({ ok: json }));
              bridge.rejected.connect((id, text) => resolve({ err: text }));
              bridge.invoke(1, "request_speech_recognition_permission", "{}");
            });
          }),
      );
      assert.deepEqual(Object.keys(answer), ["err"]);
      assert.match(answer.err, /not allowed/);
    } finally {
      server.close();
    }
  });
});
