import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { startProgram, waitFor } from "../support/program.mjs";
import { floatWindow, mainWindow, resizeWindow } from "../support/x11.mjs";

describe("program start-up", () => {
  let program;
  before(async () => {
    program = await startProgram();
  });
  after(async () => {
    await program?.stop();
  });

  it("shows the interface from the app origin in the main window", async () => {
    const page = await program.ready("main");
    assert.equal(page.url(), "kestova-app://localhost/index.html");
    assert.equal(await page.title(), "Kestova Penvale");
    assert.ok(await page.$("[data-testid=app-root]"), "the interface root replaced the boot loader");
  });

  it("opens the main window centred at 400 × 647", async () => {
    const main = await waitFor(() => mainWindow(program.pid)?.mapped && mainWindow(program.pid), { what: "main window" });
    assert.deepEqual([main.width, main.height], [400, 647]);
    assert.deepEqual([main.x, main.y], [Math.floor((1920 - 400) / 2), Math.floor((1080 - 647) / 2)]);
  });

  it("keeps the recording float hidden, transparent and marked as the float document", async () => {
    const page = await program.ready("recording-float");
    assert.ok(await page.evaluate(() => document.documentElement.classList.contains("recording-float-window")));
    assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), "rgba(0, 0, 0, 0)");
    const float = floatWindow(program.pid);
    assert.ok(!float || !float.mapped, "the float is not shown at start");
  });

  it("never lets the main window become smaller than 380 × 615", async () => {
    const main = mainWindow(program.pid);
    resizeWindow(main.id, 300, 300);
    const resized = await waitFor(
      () => {
        const w = mainWindow(program.pid);
        return w.width !== 300 || w.height !== 300 ? w : undefined;
      },
      { what: "the window to refuse the small size", timeoutMs: 5000 },
    ).catch(() => mainWindow(program.pid));
    assert.ok(resized.width >= 380 && resized.height >= 615, `got ${resized.width} × ${resized.height}`);
  });
});
