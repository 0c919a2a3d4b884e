// The end of a desktop session in the real program: SIGTERM (what a logout or shutdown sends)
// quits as the tray's "Quit completely" does, so nothing the user did just before is lost. A
// sign-in and a draft typed a moment before are there after the restart; a recording running
// at the signal is paused (its meeting left open on the service) and its audio is on disk in
// valid files up to about a second before the signal.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFile, rm } from "node:fs/promises";
import { join } from "node:path";
import { startReferenceService } from "../../ui/test-support/referenceService.mjs";
import { loadSignedIn, testSession } from "../support/appShellScenes.mjs";
import { installRouterProbe, readRouterProbe } from "../support/audioRouterProbe.mjs";
import { recordNote } from "../support/captureScenes.mjs";
import { readRecording, RECORDING_RATE } from "../support/recordingFiles.mjs";
import { startProgramOnKeptFolders, waitFor } from "../support/program.mjs";
import { speakersAndMicrophoneFedBy, startPulseServer } from "../support/pulseServer.mjs";

const DRAFT = "Decisions: ship on Friday, Ann writes the notes.";

describe("SIGTERM at the end of a desktop session", () => {
  let service;
  let pulse;
  let program;
  let page;
  let session;
  const programEnv = {};

  const notes = () => page.evaluate(() => window.kestovaCapture.notes.getState().notes);

  /** Starts the program on the stored data of the first start. */
  async function start() {
    program = await startProgramOnKeptFolders({ ...pulse.env, KESTOVA_API_BASE: service.baseUrl }, programEnv);
    page = await program.ready("main");
  }

  /** Sends `signal` to the program's own process, as a session manager does, and waits for its end. */
  async function terminate(signal = "SIGTERM") {
    process.kill(program.pid, signal);
    const ended = await program.exit;
    await program.browser.disconnect().catch(() => {});
    assert.deepEqual(ended, { code: 0, signal: null }, `the program quit on its own: ${program.stderr}`);
  }

  async function restartSignedIn() {
    await start();
    await page.waitForSelector("[data-testid=main-layout]", { timeout: 30000 });
    await page.waitForFunction(() => window.kestovaCapture?.notes.getState().hydrated === true, { timeout: 30000 });
  }

  async function newNote() {
    await page.click("[data-testid=quick-note]");
    return waitFor(() => page.$eval("[data-testid=note-screen]", (node) => node.dataset.noteId).catch(() => null), {
      what: "the new note's screen",
    });
  }

  before(async () => {
    service = await startReferenceService({ testHooks: true });
    pulse = await startPulseServer(speakersAndMicrophoneFedBy("voice"));
    pulse.playTone("voice", 440);
    pulse.playTone("speakers", 1000);
    session = await testSession(service.baseUrl, "leaver");
    await start();
  });

  after(async () => {
    await program?.stop();
    if (programEnv.HOME) await rm(programEnv.HOME, { recursive: true, force: true });
    await pulse?.stop();
    await service?.stop();
  });

  it("keeps a sign-in made right before the signal", async () => {
    await loadSignedIn(page, { session });
    await terminate();
    await restartSignedIn();
  });

  it("quits as cleanly on SIGINT (Ctrl+C) and SIGHUP (a closed terminal)", async () => {
    for (const signal of ["SIGINT", "SIGHUP"]) {
      await terminate(signal);
      await restartSignedIn();
    }
  });

  it("keeps a draft typed right before the signal", async () => {
    const noteId = await newNote();
    await page.click("[data-testid=note-my-notes]");
    await page.keyboard.type(DRAFT);
    await page.waitForFunction(
      (id, text) => window.kestovaCapture.notes.getState().notes.find((n) => n.id === id)?.myNotes === text,
      { timeout: 10000 },
      noteId,
      DRAFT,
    );
    await terminate();
    await restartSignedIn();
    assert.equal((await notes()).find((n) => n.id === noteId)?.myNotes, DRAFT);
  });

  it("pauses a running recording, its audio on disk up to about a second before the signal", async () => {
    const noteId = await newNote();
    await page.waitForFunction(() => window.kestovaAudioRouter, { timeout: 30000 });
    await installRouterProbe(page);
    await recordNote(page, noteId);
    const meetingId = await waitFor(async () => (await notes()).find((n) => n.id === noteId)?.tandrelMeetingId, {
      what: "the service meeting",
    });
    const heard = async () => {
      const { sources } = await readRouterProbe(page);
      const seconds = (seen) => (seen.rates.length === 1 ? seen.samples / seen.rates[0] : 0);
      return { mic: seconds(sources.microphone), system: seconds(sources.system) };
    };
    // Past the first 10 s hand-over, so that the last stretch comes from the pause at the signal.
    await waitFor(
      async () => {
        const { mic, system } = await heard();
        return mic >= 12 && system >= 12;
      },
      { timeoutMs: 80000, intervalMs: 250, what: "12 s of audio on both tracks" },
    );
    const atSignal = await heard();
    await terminate();

    const folder = join(programEnv.XDG_DATA_HOME, "com.kestova.mirelux", "meeting-recordings", meetingId);
    for (const track of ["mic", "system"]) {
      const seconds = readRecording(await readFile(join(folder, `${track}.wav`)), track).length / RECORDING_RATE;
      assert.ok(seconds >= atSignal[track] - 1, `${track}: ${seconds.toFixed(1)} s on disk of ${atSignal[track].toFixed(1)} s heard`);
    }
    const detail = await fetch(`${service.baseUrl}/api/v1/meeting-companion/meetings/detail`, {
      method: "POST",
      headers: { "content-type": "application/json", authorization: `Bearer ${session.token}` },
      body: JSON.stringify({ meeting_id: meetingId }),
    }).then((response) => response.json());
    assert.equal((detail.data ?? detail).status, "active", "the meeting stays open for a resume");

    await restartSignedIn();
    // The note goes by its meeting once the meeting list is merged in, and keeps its status.
    const note = await waitFor(async () => (await notes()).find((n) => n.tandrelMeetingId === meetingId), {
      what: "the recorded note",
    });
    assert.equal(note.status, "paused");
  });
});
