// The capture views in the real program, with the reference service's scripted recogniser and a
// private PulseAudio server playing a meeting into the microphone and the speakers: recording
// from the note's button, live lines of both speakers in the panel, the live pill on the home
// screen, the float while the main window is in the background (a click restores it, a drag
// does not), and switching the recording to a second note.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, describe, it } from "node:test";
import { execFileSync } from "node:child_process";
import { startReferenceService } from "../../ui/test-support/referenceService.mjs";
import { artifactsDir, draft, loadSignedIn, screenshot, testSession } from "../support/appShellScenes.mjs";
import { startProgram, waitFor } from "../support/program.mjs";
import { speakersAndMicrophoneFedBy, startPulseServer } from "../support/pulseServer.mjs";
import { clickAt, floatWindow, mainWindow, screenshot as screenOf } from "../support/x11.mjs";

const MEETING = resolve(import.meta.dirname, "..", "..", "ui", "transcription", "fixtures", "meeting.wav");
const SCRIPT = {
  tracks: {
    mic: [{ text: "Good morning everyone" }, { text: "let us review the budget" }],
    system: [{ text: "The numbers look fine" }],
  },
};

const floatLevel = (float) => float.$eval("[data-testid=recording-float]", (pill) => Number(pill.dataset.level));

async function startRecording(page, noteId) {
  await page.click("[data-testid=record-control-primary]");
  await page.waitForSelector("[data-testid=confirm-checkbox]");
  await page.click("[data-testid=confirm-checkbox]");
  await page.click("[data-testid=confirm-accept]");
  await page.waitForFunction(
    (id) => {
      const { status, activeNoteId } = window.kestovaCapture.store.getState();
      return status === "capturing" && activeNoteId === id;
    },
    { timeout: 30000 },
    noteId,
  );
}

async function openNote(page, noteId) {
  await page.click("[data-testid=title-home]").catch(() => {});
  await page.click(`[data-testid=continue-row][data-note-id="${noteId}"] .shell-continue-open`);
  await page.waitForSelector(`[data-testid=note-screen][data-note-id="${noteId}"]`);
}

/** Presses on (x, y), moves the pointer by `dx` in steps and releases, as a user dragging. */
function dragOnScreen(x, y, dx) {
  const steps = [];
  for (let step = 1; step <= 8; step += 1) steps.push("mousemove", String(Math.round(x + (dx * step) / 8)), String(Math.round(y)));
  execFileSync("xdotool", ["mousemove", "--sync", String(x), String(y), "mousedown", "1", ...steps, "mouseup", "1"]);
}

describe("capture views in the program", () => {
  let scriptDir;
  let service;
  let pulse;
  let program;
  let main;
  let float;
  let playing = true;
  const notes = {};

  before(async () => {
    scriptDir = mkdtempSync(join(tmpdir(), "kestova-script-"));
    writeFileSync(join(scriptDir, "meeting.json"), JSON.stringify(SCRIPT));
    service = await startReferenceService({ testHooks: true, extraArgs: ["--script", join(scriptDir, "meeting.json")] });
    pulse = await startPulseServer(speakersAndMicrophoneFedBy("feed"));
    for (const sink of ["feed", "speakers"]) {
      void (async () => {
        while (playing) await pulse.play(MEETING, sink).catch(() => {});
      })();
    }
    const session = await testSession(service.baseUrl, "capture-views");
    const first = draft(session.user.id, "Design review", 0, 1);
    const second = draft(session.user.id, "Budget planning", 1, 2);
    Object.assign(notes, { first: first.id, second: second.id });
    program = await startProgram({ env: { ...pulse.env, KESTOVA_API_BASE: service.baseUrl } });
    main = await program.ready("main");
    float = await program.ready("recording-float");
    await loadSignedIn(main, { session, drafts: [first, second] });
    await main.waitForFunction(() => window.kestovaCapture?.store, { timeout: 30000 });
  });

  after(async () => {
    playing = false;
    await program?.stop();
    await pulse?.stop();
    await service?.stop();
    if (scriptDir) rmSync(scriptDir, { recursive: true, force: true });
  });

  it("records from the note's button and shows the lines of both speakers live in the panel", async () => {
    await openNote(main, notes.first);
    await startRecording(main, notes.first);
    await main.waitForSelector("[data-testid=transcript-panel]");
    await main.waitForFunction(
      () => {
        const bubbles = [...document.querySelectorAll("[data-testid=transcript-line]")];
        return bubbles.some((bubble) => bubble.dataset.self === "true") && bubbles.some((bubble) => bubble.dataset.self === "false");
      },
      { timeout: 60000 },
    );
    assert.equal(await main.$eval("[data-testid=record-control-primary]", (button) => button.textContent), "Pause recording");
    await screenshot(main, "capture-program-panel");
  });

  it("shows the live pill on the home screen, which opens the note", async () => {
    await main.click("[data-testid=transcript-minimize]");
    await main.click("[data-testid=title-home]");
    await main.waitForSelector("[data-testid=live-pill]");
    assert.equal(await main.$eval("[data-testid=live-pill-open]", (node) => node.textContent), "Design review");
    await screenshot(main, "capture-program-live-pill");
    await main.click("[data-testid=live-pill-open]");
    await main.waitForSelector(`[data-testid=note-screen][data-note-id="${notes.first}"]`);
  });

  it("minimised while recording, the float shows at the right edge with moving bars; a drag keeps it, a click restores", async () => {
    await main.click("[data-testid=window-minimize]");
    const shown = await waitFor(
      () => {
        const pill = floatWindow(program.pid);
        return !mainWindow(program.pid).mapped && pill?.mapped && pill;
      },
      { what: "the main window to go to the background and the float to show" },
    );
    assert.deepEqual([shown.x + shown.width, shown.width, shown.height], [1900, 60, 36]);
    const levels = new Set();
    await waitFor(
      async () => {
        levels.add(await floatLevel(float));
        return levels.size >= 3;
      },
      { timeoutMs: 20000, intervalMs: 150, what: "the float's level to move" },
    );
    screenOf(join(artifactsDir, "capture-program-float.png"));

    dragOnScreen(shown.x + 30, shown.y + 18, -80);
    await new Promise((r) => setTimeout(r, 1500));
    assert.equal(mainWindow(program.pid).mapped, false, "a drag does not restore the main window");

    const pill = floatWindow(program.pid);
    clickAt(pill.x + pill.width / 2, pill.y + pill.height / 2);
    await waitFor(() => mainWindow(program.pid).mapped && !floatWindow(program.pid)?.mapped, { what: "a click to restore the main window" });
  });

  it("recording a second note asks to switch, and the live pill follows it", async () => {
    await openNote(main, notes.second);
    await main.click("[data-testid=record-control-primary]");
    await main.waitForSelector("[data-testid=confirm-dialog]");
    assert.match(await main.$eval("[data-testid=confirm-dialog]", (node) => node.textContent), /Switch recording\?/);
    await main.click("[data-testid=confirm-accept]");
    await main.waitForSelector("[data-testid=confirm-checkbox]");
    await main.click("[data-testid=confirm-checkbox]");
    await main.click("[data-testid=confirm-accept]");
    await main.waitForFunction(
      (id) => window.kestovaCapture.store.getState().status === "capturing" && window.kestovaCapture.store.getState().activeNoteId === id,
      { timeout: 30000 },
      notes.second,
    );
    await main.click("[data-testid=transcript-minimize]").catch(() => {});
    await main.click("[data-testid=title-home]");
    await main.waitForSelector(`[data-testid=live-pill][data-note-id="${notes.second}"]`);
    assert.equal(await main.$eval("[data-testid=live-pill-open]", (node) => node.textContent), "Budget planning");
  });
});
