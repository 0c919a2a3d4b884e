// Play from a line of a paused and resumed meeting, in the real program: Festival speech played
// into the microphone's feed for each stretch, transcribed by the reference service's offline
// recogniser; then the player's sound from a line of the second stretch, taken from the private
// PulseAudio server's default output (a null sink) and recognised again offline, must be the
// words of that stretch and none of the first.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { startReferenceService } from "../../ui/test-support/referenceService.mjs";
import { loadSignedIn, screenshot, testSession } from "../support/appShellScenes.mjs";
import { recordNote } from "../support/captureScenes.mjs";
import { startProgram, waitFor } from "../support/program.mjs";
import { speakersAndMicrophoneFedBy, startPulseServer } from "../support/pulseServer.mjs";
import { speech, wordErrorRate, words } from "../support/speech.mjs";

const run = promisify(execFile);

const FIRST = "Good morning everyone, let us review the budget for the next quarter.";
const SECOND = "We need more time to finish the project.";
const MAX_WER = 0.35;

describe("play from a line of a paused and resumed meeting", () => {
  let service;
  let pulse;
  let program;
  let page;
  let folder;
  const spoken = {};

  const note = (id) => page.evaluate((noteId) => window.kestovaCapture.notes.getState().notes.find((n) => n.id === noteId), id);
  const stretchesKept = (noteId, count) =>
    waitFor(async () => ((await note(noteId)).captureSessions?.[0]?.audioStretches?.length ?? 0) >= count, {
      timeoutMs: 30000,
      what: `${count} stretch(es) kept with the capture session`,
    });
  const finalMicLines = (noteId, after) =>
    waitFor(
      async () => {
        const lines = (await note(noteId)).transcript.filter(
          (line) => line.isFinal && line.source === "microphone" && Date.parse(line.recordedAt) > after,
        );
        return lines.length > 0 && lines;
      },
      { timeoutMs: 60000, intervalMs: 500, what: "a final microphone line" },
    );

  before(async () => {
    folder = await mkdtemp(join(tmpdir(), "kestova-play-from-line-"));
    spoken.first = await speech("slt", FIRST);
    spoken.second = await speech("slt", SECOND);
    service = await startReferenceService({ testHooks: true, extraArgs: ["--recogniser", "pocketsphinx"] });
    pulse = await startPulseServer(speakersAndMicrophoneFedBy("voice"));
    const session = await testSession(service.baseUrl, "replayer");
    program = await startProgram({ env: { ...pulse.env, KESTOVA_API_BASE: service.baseUrl } });
    page = await program.ready("main");
    await loadSignedIn(page, { session });
    await page.waitForFunction(() => window.kestovaCapture, { timeout: 30000 });
  });

  after(async () => {
    await program?.stop();
    await pulse?.stop();
    await service?.stop();
    if (folder) await rm(folder, { recursive: true, force: true });
  });

  it("plays the words of the second stretch from its line into the default output", async () => {
    await page.waitForSelector("[data-testid=quick-note]", { timeout: 10000 });
    await page.click("[data-testid=quick-note]");
    const noteId = await waitFor(() => page.$eval("[data-testid=note-screen]", (node) => node.dataset.noteId).catch(() => null), {
      what: "the new note's screen",
    });

    const startedAt = Date.now();
    await recordNote(page, noteId);
    await pulse.play(spoken.first, "voice");
    await finalMicLines(noteId, startedAt - 1000);
    await page.evaluate(() => window.kestovaCapture.pauseCapture());
    await stretchesKept(noteId, 1);

    const resumedAt = Date.now();
    await recordNote(page, noteId);
    await pulse.play(spoken.second, "voice");
    const [line] = await finalMicLines(noteId, resumedAt);
    await page.evaluate(() => window.kestovaCapture.stopCapture());
    await stretchesKept(noteId, 2);

    if (!(await page.$("[data-testid=transcript-panel]"))) await page.click("[data-testid=record-control-wave]");
    const play = await page.waitForSelector(`[data-testid=transcript-line][data-line-id="${line.id}"] [data-testid=transcript-line-play]`, {
      timeout: 10000,
    });

    // What the program plays to the default output, from the null sink's monitor.
    const stopRecording = await pulse.record("speakers.monitor");
    await play.click();
    await page.waitForSelector("[data-testid=line-player][data-status=playing]", { timeout: 20000 });
    await screenshot(page, "play-from-line-program-playing");
    await page.waitForSelector("[data-testid=line-player][data-status=ended]", { timeout: 60000 });
    const played = await stopRecording();

    const captured = join(folder, "played.raw");
    const wav = join(folder, "played.wav");
    await writeFile(captured, played);
    await run("sox", ["-t", "raw", "-r", "16000", "-e", "signed", "-b", "16", "-c", "1", captured, wav]);
    const { stdout } = await run("pocketsphinx_continuous", ["-infile", wav, "-logfn", "/dev/null"]);
    const heard = stdout.trim().split("\n").join(" ");
    const wer = wordErrorRate(SECOND, heard);
    assert.ok(wer <= MAX_WER, `played "${heard}" (word error rate ${wer.toFixed(2)} against "${SECOND}") from line ${JSON.stringify(line.text)}`);
    const ofTheFirst = words(heard).filter((word) => ["morning", "everyone", "budget", "quarter"].includes(word));
    assert.deepEqual(ofTheFirst, [], `played "${heard}": words of the first stretch`);
  });
});
