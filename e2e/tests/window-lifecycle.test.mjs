import assert from "node:assert/strict";
import { mkdir, mkdtemp, rm } from "node:fs/promises";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, describe, it } from "node:test";
import { startProgram, waitFor } from "../support/program.mjs";
import {
  clickAt,
  floatWindow,
  inputFocus,
  mainWindow,
  pixelAt,
  popupMenuWindow,
  requestClose,
  screenshot,
  startTrayHost,
  trayIconWindow,
} from "../support/x11.mjs";

const artifacts = resolve(import.meta.dirname, "..", "artifacts");

function invoke(page, command, args) {
  return page.evaluate(
    (name, values) => window.kestovaShell.invoke(name, values).then((ok) => ({ ok }), (err) => ({ err })),
    command,
    args,
  );
}

// The exit of a program that has been asked to quit.
async function exitOf(program) {
  await waitFor(() => program.child.exitCode !== null || program.child.signalCode !== null, {
    what: "the program to end",
    timeoutMs: 60000,
  });
  return program.exit;
}

// The main window is hidden and the float is shown; returns the float.
async function waitForBackground(pid) {
  return waitFor(
    () => {
      const float = floatWindow(pid);
      return !mainWindow(pid).mapped && float?.mapped && float;
    },
    { what: "the main window to hide and the float to show" },
  );
}

async function waitForForeground(pid) {
  return waitFor(
    () => {
      const main = mainWindow(pid);
      return main.mapped && !floatWindow(pid)?.mapped && main;
    },
    { what: "the main window to show and the float to hide" },
  );
}

describe("window lifecycle", () => {
  let trayHost;
  let program;
  let main;
  let float;
  before(async () => {
    await mkdir(artifacts, { recursive: true });
    trayHost = await startTrayHost();
    program = await startProgram();
    main = await program.ready("main");
    float = await program.ready("recording-float");
  });
  after(async () => {
    await program?.stop();
    await trayHost?.stop();
  });

  it("backgrounds the main window while recording: the float shows 60 × 36 at the right edge, translucent, on top and out of the task bar", async () => {
    const visible = mainWindow(program.pid);
    const centre = [visible.x + visible.width / 2, visible.y + visible.height / 2];
    const before = join(artifacts, "window-lifecycle-main.png");
    screenshot(before);
    assert.deepEqual(await invoke(main, "set_desktop_recording_active", { active: true }), { ok: null });
    assert.deepEqual(await invoke(main, "background_main_window_command"), { ok: null });
    const shown = await waitForBackground(program.pid);
    assert.deepEqual([shown.x, shown.y, shown.width, shown.height], [1840, 522, 60, 36]);
    assert.equal(shown.depth, 32, "the float has an alpha channel");
    for (const state of ["_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR"]) assert.ok(shown.states.includes(state), state);

    // The pill itself is drawn by the float view; a coloured pill stands in for it here.
    await float.evaluate(() => {
      const pill = document.createElement("div");
      pill.style.cssText = "position: fixed; inset: 0; border-radius: 18px; background: rgb(229, 72, 77)";
      document.body.append(pill);
    });
    const shot = join(artifacts, "window-lifecycle-float.png");
    await waitFor(
      () => {
        screenshot(shot);
        return pixelAt(shot, shown.x + shown.width / 2, shown.y + shown.height / 2) === "srgb(229,72,77)";
      },
      { what: "the pill to show on the screen" },
    );
    assert.notEqual(pixelAt(shot, ...centre), pixelAt(before, ...centre), "the main window is off the screen");
  });

  it("never gives the float the keyboard focus, not even when it is clicked", async () => {
    const shown = floatWindow(program.pid);
    const before = inputFocus();
    assert.notEqual(before, shown.id);
    await float.evaluate(() => {
      window.__pressed = new Promise((r) => addEventListener("mousedown", () => r(true), { once: true }));
    });
    clickAt(shown.x + shown.width / 2, shown.y + shown.height / 2);
    assert.equal(await float.evaluate(() => window.__pressed), true, "the click reached the float");
    assert.equal(inputFocus(), before);
  });

  it("restores the main window, focused, and hides the float", async () => {
    assert.deepEqual(await invoke(main, "restore_main_window_command"), { ok: null });
    const restored = await waitForForeground(program.pid);
    assert.deepEqual([restored.width, restored.height], [400, 647]);
    await waitFor(() => inputFocus() === restored.id, { what: "the main window to get the keyboard focus" });
  });

  it("hides the main window without showing the float when no recording is held", async () => {
    assert.deepEqual(await invoke(main, "set_desktop_recording_active", { active: false }), { ok: null });
    assert.deepEqual(await invoke(main, "background_main_window_command"), { ok: null });
    await waitFor(() => !mainWindow(program.pid).mapped, { what: "the main window to hide" });
    assert.ok(!floatWindow(program.pid)?.mapped);
    assert.deepEqual(await invoke(main, "restore_main_window_command"), { ok: null });
    await waitForForeground(program.pid);
  });

  it("hides the float on request and stays quiet when it is already hidden", async () => {
    await invoke(main, "set_desktop_recording_active", { active: true });
    await invoke(main, "background_main_window_command");
    await waitForBackground(program.pid);
    assert.deepEqual(await invoke(main, "hide_recording_float_command"), { ok: null });
    await waitFor(() => !floatWindow(program.pid).mapped, { what: "the float to hide" });
    assert.deepEqual(await invoke(main, "hide_recording_float_command"), { ok: null });
    await invoke(main, "restore_main_window_command");
    await waitForForeground(program.pid);
  });

  it("turns the window manager's close request into backgrounding: the program keeps running", async () => {
    await invoke(main, "set_desktop_recording_active", { active: false });
    requestClose(mainWindow(program.pid).id);
    await waitFor(() => !mainWindow(program.pid).mapped, { what: "the main window to hide" });
    assert.ok(!floatWindow(program.pid)?.mapped);
    assert.deepEqual(await invoke(main, "restore_main_window_command"), { ok: null });
    await waitForForeground(program.pid);
    assert.equal(program.child.exitCode, null);
  });

  it("backgrounds on the title bar's close while recording: the float shows at the right edge", async () => {
    await invoke(main, "set_desktop_recording_active", { active: true });
    await main.evaluate(() => window.kestovaShell.window.close());
    const shown = await waitForBackground(program.pid);
    assert.deepEqual([shown.x, shown.y], [1840, 522]);
    assert.equal(program.child.exitCode, null);
  });

  it("restores the main window on a left click on the tray icon", async () => {
    const icon = await waitFor(() => trayIconWindow(program.pid), { what: "the tray icon to dock" });
    clickAt(icon.x + icon.width / 2, icon.y + icon.height / 2, 1);
    await waitForForeground(program.pid);
  });

  // The tray menu lists "Open app" above "Quit completely".
  async function chooseFromTrayMenu(row) {
    const icon = trayIconWindow(program.pid);
    clickAt(icon.x + icon.width / 2, icon.y + icon.height / 2, 3);
    const menu = await waitFor(() => popupMenuWindow(program.pid), { what: "the tray menu" });
    clickAt(menu.x + menu.width / 2, menu.y + (menu.height * (row === 0 ? 1 : 3)) / 4);
  }

  it('restores the main window from the tray menu\'s "Open app"', async () => {
    await main.evaluate(() => window.kestovaShell.window.close());
    await waitForBackground(program.pid);
    await chooseFromTrayMenu(0);
    await waitForForeground(program.pid);
  });

  it('ends the program with exit code 0 from the tray menu\'s "Quit completely"', async () => {
    await chooseFromTrayMenu(1);
    assert.deepEqual(await exitOf(program), { code: 0, signal: null });
  });
});

describe("quitting from the interface", () => {
  let home;
  let server;
  let requests = 0;
  before(async () => {
    home = await mkdtemp(join(tmpdir(), "kestova-e2e-quit-"));
    // A service that takes every request and never answers.
    server = createServer(() => requests++);
    await new Promise((r) => server.listen(0, "127.0.0.1", r));
  });
  after(async () => {
    server.closeAllConnections();
    server.close();
    await rm(home, { recursive: true, force: true });
  });

  const sameHome = () => ({
    HOME: home,
    XDG_DATA_HOME: join(home, "data"),
    XDG_STATE_HOME: join(home, "state"),
    XDG_CONFIG_HOME: join(home, "config"),
  });

  it("ends the program at once with exit code 0 while a request still waits, and keeps what the page stored", async () => {
    const first = await startProgram({ env: sameHome() });
    try {
      const page = await first.ready("main");
      await page.evaluate(() => localStorage.setItem("kestova-e2e-quit", "kept"));
      const url = `http://127.0.0.1:${server.address().port}/slow`;
      await page.evaluate((u) => {
        window.kestovaShell.invoke("kestova_api_request", { request: { url: u, method: "GET", timeoutSecs: 299 } });
      }, url);
      await waitFor(() => requests === 1, { what: "the request to reach the service" });
      // The invocation never answers: the process ends under it.
      page.evaluate(() => window.kestovaShell.invoke("quit_app_completely")).catch(() => {});
      // Well before the request's time-out of 299 s.
      assert.deepEqual(await exitOf(first), { code: 0, signal: null });
    } finally {
      await first.stop();
    }

    const second = await startProgram({ env: sameHome() });
    try {
      const page = await second.ready("main");
      assert.equal(await page.evaluate(() => localStorage.getItem("kestova-e2e-quit")), "kept");
    } finally {
      await second.stop();
    }
  });
});

describe("closing on a desktop without a tray", () => {
  let program;
  before(async () => {
    program = await startProgram();
  });
  after(async () => {
    await program?.stop();
  });

  it("keeps the program while recording (the float leads back), and quits once no recording runs", async () => {
    const main = await program.ready("main");
    await invoke(main, "set_desktop_recording_active", { active: true });
    requestClose(mainWindow(program.pid).id);
    await waitForBackground(program.pid);
    assert.equal(program.child.exitCode, null);

    await invoke(main, "restore_main_window_command");
    await waitForForeground(program.pid);
    await invoke(main, "set_desktop_recording_active", { active: false });
    requestClose(mainWindow(program.pid).id);
    assert.deepEqual(await exitOf(program), { code: 0, signal: null });
  });
});

describe("recording float at scale 1.5", () => {
  let program;
  before(async () => {
    program = await startProgram({ env: { QT_SCALE_FACTOR: "1.5" } });
  });
  after(async () => {
    await program?.stop();
  });

  it("places the float by logical units: at the right edge, vertically centred, 90 × 54 physical pixels", async () => {
    const main = await program.ready("main");
    await invoke(main, "set_desktop_recording_active", { active: true });
    assert.deepEqual(await invoke(main, "background_main_window_command"), { ok: null });
    const shown = await waitForBackground(program.pid);
    // 1920 × 1080 physical is 1280 × 720 logical: (1280 − 60 − 20, (720 − 36) / 2) × 1.5.
    assert.deepEqual([shown.x, shown.y, shown.width, shown.height], [1800, 513, 90, 54]);
  });
});
