import assert from "node:assert/strict";
import { createServer } from "node:http";
import { after, before, describe, it } from "node:test";
import { startProgram } from "../support/program.mjs";

describe("command bridge", () => {
  let program;
  let main;
  before(async () => {
    program = await startProgram();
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
