// The search across every note in the real program against the reference service: a word
// spoken in one recorded meeting (the scripted recogniser) and typed into another note is found
// in both, in English and in Chinese (the spoken line already while it records), and again
// after the program restarts; the transcript result opens the transcript panel at the line
// that was said. A meeting of the account on the
// service, never opened here, is found by its transcript too (read in the background).
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startReferenceService } from "../../ui/test-support/referenceService.mjs";
import { closeSideMenu, loadSignedIn, screenshot, testSession } from "../support/appShellScenes.mjs";
import { startRestartableProgram, waitFor } from "../support/program.mjs";
import { speakersAndMicrophoneFedBy, startPulseServer } from "../support/pulseServer.mjs";
import { searchFor, waitForResults } from "../support/searchScenes.mjs";

const SPOKEN = "the zeppelin budget 我们讨论飞艇预算";
const SCRIPT = { tracks: { mic: [{ text: SPOKEN, speaker: "You" }], system: [] }, words_per_chunk: 1 };
const TYPED = "follow up on the Zeppelin 飞艇 plan";

describe("search across every note in the program", () => {
  let service;
  let pulse;
  let program;
  let page;
  let home;
  let typedNote;

  const note = (id) => page.evaluate((noteId) => window.kestovaCapture.notes.getState().notes.find((n) => n.id === noteId), id);

  async function newNote() {
    if (await page.$("[data-testid=note-screen]")) await page.click("[data-testid=title-home]");
    await page.waitForSelector("[data-testid=quick-note]", { timeout: 10000 });
    await page.click("[data-testid=quick-note]");
    return waitFor(() => page.$eval("[data-testid=note-screen]", (node) => node.dataset.noteId).catch(() => null), {
      what: "the new note's screen",
    });
  }

  async function recordUntilSaid(noteId) {
    await page.evaluate((id) => {
      window.recordOutcome = window.kestovaCapture.startCaptureForNote(id).then(
        () => "ok",
        (error) => String(error),
      );
    }, noteId);
    await page.waitForSelector("[data-testid=confirm-dialog]", { timeout: 30000 });
    await page.click("[data-testid=confirm-checkbox]");
    await page.click("[data-testid=confirm-accept]");
    assert.equal(await page.evaluate(() => window.recordOutcome), "ok");
    await waitFor(async () => (await note(noteId)).transcript.some((line) => line.isFinal && line.text.includes("飞艇")), {
      timeoutMs: 60000,
      intervalMs: 500,
      what: "the spoken line",
    });
    await searchFor(page, "飞艇");
    const [live] = await waitForResults(page, 1);
    assert.equal(live.lineId, (await note(noteId)).transcript.find((line) => line.text.includes("飞艇")).id, "found while recording");
    await closeSideMenu(page);
    await page.evaluate(() => window.kestovaCapture.stopCapture());
  }

  /** The two notes found: the spoken one with its line, the typed one by its notes; every row marks the word. */
  async function findsBoth(query) {
    const results = await waitForResults(page, 2);
    const spoken = results.find((result) => result.lineId !== null);
    const typed = results.find((result) => result !== spoken);
    assert.ok(spoken, `${query}: a transcript line among ${JSON.stringify(results)}`);
    assert.equal(typed.kind, "notes", `${query}: ${JSON.stringify(results)}`);
    for (const result of results) {
      assert.ok(result.marked.some((text) => text.toLowerCase() === query.toLowerCase()), JSON.stringify(result));
    }
    return { spoken, typed };
  }

  before(async () => {
    service = await startReferenceService({ testHooks: true, recognitionScript: SCRIPT });
    pulse = await startPulseServer(speakersAndMicrophoneFedBy("voice"));
    pulse.playTone("voice", 440);
    home = await mkdtemp(join(tmpdir(), "kestova-search-home-"));
    program = await startRestartableProgram({
      ...pulse.env,
      HOME: home,
      XDG_DATA_HOME: join(home, "data"),
      XDG_STATE_HOME: join(home, "state"),
      XDG_CONFIG_HOME: join(home, "config"),
      KESTOVA_API_BASE: service.baseUrl,
    });
    page = program.main;
    const session = await testSession(service.baseUrl, "searcher");
    const seeded = await fetch(`${service.baseUrl}/dev/meetings`, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify({
        username: "searcher",
        title: "Field trip",
        transcript: [
          { track: "system", text: "good morning everyone", start_ms: 0, end_ms: 2000 },
          { track: "system", text: "the albatross circles the lighthouse", start_ms: 2000, end_ms: 5000 },
        ],
      }),
    });
    assert.equal(seeded.status, 200, "the meeting on the service");
    await loadSignedIn(page, { session });
    await page.waitForFunction(() => window.kestovaCapture, { timeout: 30000 });
  });

  after(async () => {
    await program?.stop();
    await pulse?.stop();
    await service?.stop();
    if (home) await rm(home, { recursive: true, force: true });
  });

  it("finds a word spoken in one meeting and typed in another, in English and Chinese", async () => {
    await recordUntilSaid(await newNote());
    typedNote = await newNote();
    await page.click("[data-testid=note-my-notes]");
    await page.keyboard.type(TYPED);
    await page.click("[data-testid=note-title]");
    await searchFor(page, "zeppelin");
    const { spoken, typed } = await findsBoth("zeppelin");
    assert.equal(typed.noteId, typedNote);
    assert.notEqual(spoken.noteId, typedNote);
    await screenshot(page, "search-program-results");
    await searchFor(page, "飞艇");
    await findsBoth("飞艇");
  });

  it("opens a transcript result at its line", async () => {
    await searchFor(page, "zeppel");
    const { spoken } = await findsBoth("zeppelin");
    await page.click(`[data-testid=search-result][data-note-id="${spoken.noteId}"]`);
    const found = await page.waitForSelector("[data-testid=transcript-panel] [data-testid=transcript-line][data-found]", {
      timeout: 30000,
    });
    assert.equal(await page.$eval("[data-testid=note-screen]", (node) => node.dataset.noteId), spoken.noteId);
    assert.equal(await found.evaluate((node) => node.dataset.lineId), spoken.lineId);
    assert.match(await found.evaluate((node) => node.textContent), /zeppelin/);
    await screenshot(page, "search-program-found-line");
  });

  it("finds a service meeting never opened by its transcript, and opens it at the line", async () => {
    await searchFor(page, "albatross");
    const [result] = await waitForResults(page, 1);
    assert.ok(result.lineId, JSON.stringify(result));
    assert.deepEqual(result.marked, ["albatross"]);
    await page.click("[data-testid=search-result]");
    const found = await page.waitForSelector("[data-testid=transcript-line][data-found]", { timeout: 30000 });
    assert.equal(await page.$eval("[data-testid=note-screen]", (node) => node.dataset.noteId), result.noteId);
    assert.match(await found.evaluate((node) => node.textContent), /albatross circles the lighthouse/);
  });

  it("finds both again after a restart", async () => {
    page = await program.restart();
    await page.waitForSelector("[data-testid=main-layout]", { timeout: 30000 });
    await searchFor(page, "Zeppelin");
    await findsBoth("zeppelin");
    await searchFor(page, "飞艇");
    await findsBoth("飞艇");
  });
});
