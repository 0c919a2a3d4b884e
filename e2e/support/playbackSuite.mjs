// Playing a meeting's audio from a transcript line, run against one way of showing the interface.
// `start(serviceBaseUrl)` returns { main, stop }, and in the program `pulse`, the PulseAudio
// server whose default output it plays to. There the meeting files are written through the
// program's own save command before the notes are seeded. A note recorded
// on this device keeps where its stretch lies in the meeting's files; its lines offer play
// controls until a read finds the audio gone. Only the program holds audio files: there the
// player plays, follows the lines, moves 10 s back and forward, says when a file is damaged, and
// keeps away from recordings. Every state of the panel with the player open passes axe-core.
import assert from "node:assert/strict";
import { readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { startReferenceService } from "../../ui/test-support/referenceService.mjs";
import { seriousAccessibilityFindings } from "./axe.mjs";
import { draft, loadSignedIn, screenshot, testSession } from "./appShellScenes.mjs";
import { recordNote } from "./captureScenes.mjs";
import { waitFor } from "./program.mjs";
import { RECORDING_RATE, tonePower } from "./recordingFiles.mjs";

const SECONDS = 30;
/** The player reads and schedules the audio in windows of this length. */
const WINDOW_SECONDS = 5;

/** A canonical 16 kHz mono WAV of a sine. */
function toneWav(hz, seconds, level) {
  const samples = seconds * RECORDING_RATE;
  const wav = Buffer.alloc(44 + samples * 2);
  wav.write("RIFF", 0, "latin1");
  wav.writeUInt32LE(36 + samples * 2, 4);
  wav.write("WAVEfmt ", 8, "latin1");
  wav.writeUInt32LE(16, 16);
  wav.writeUInt16LE(1, 20);
  wav.writeUInt16LE(1, 22);
  wav.writeUInt32LE(RECORDING_RATE, 24);
  wav.writeUInt32LE(RECORDING_RATE * 2, 28);
  wav.writeUInt16LE(2, 32);
  wav.writeUInt16LE(16, 34);
  wav.write("data", 36, "latin1");
  wav.writeUInt32LE(samples * 2, 40);
  for (let i = 0; i < samples; i += 1) wav.writeInt16LE(Math.round(level * 32767 * Math.sin((2 * Math.PI * hz * i) / RECORDING_RATE)), 44 + i * 2);
  return wav;
}

/** The longest run of samples that are not `loud`. */
function longestQuiet(samples, loud) {
  let longest = 0;
  let run = 0;
  for (const x of samples) {
    run = loud(x) ? 0 : run + 1;
    longest = Math.max(longest, run);
  }
  return longest;
}

/** How strongly `samples` sound at `hz`, per sample. */
function toneLevel(samples, hz) {
  return Math.sqrt(tonePower(samples, hz)) / samples.length;
}

const line = (id, text, startTime, source = "microphone") => ({
  id,
  text,
  startTime,
  recordedAt: new Date(Date.now() - 60_000).toISOString(),
  source,
  speaker: source === "system" ? "Others" : "You",
  isFinal: true,
});

/** A note of one 30 s stretch of `meetingId` recorded on this device, both tracks from its start. */
function recordedNote(userId, title, meetingId, index) {
  const note = draft(userId, title, 0, index);
  const startedAt = new Date(Date.now() - 120_000).toISOString();
  const stretchTrack = { startSample: 0, samples: SECONDS * RECORDING_RATE, timelines: [{ startedAt, runs: [{ sent: 0, recorded: 0, length: SECONDS * RECORDING_RATE }] }] };
  return {
    ...note,
    transcript: [
      line(`${meetingId}-l0`, "Welcome to the harbour review.", 0),
      line(`${meetingId}-l6`, "The ferry timetable changes in spring.", 6, "system"),
      line(`${meetingId}-l12`, "Let us look at the budget.", 12),
      line(`${meetingId}-l14`, "The budget is on the second page.", 14),
      line(`${meetingId}-l25`, "Thanks, that is all for today.", 25),
    ],
    captureSessions: [
      {
        id: `cs_${meetingId}`,
        noteId: note.id,
        userId,
        workspaceId: "",
        status: "completed",
        startedAt,
        endedAt: new Date(Date.now() - 60_000).toISOString(),
        lastHeartbeatAt: startedAt,
        captureActiveSeconds: SECONDS,
        metadata: { audioSources: ["microphone", "system"] },
        audioStretches: [{ meetingId, tracks: { mic: stretchTrack, system: stretchTrack } }],
      },
    ],
  };
}

const playButtonOf = (page, lineId) => page.waitForSelector(`[data-testid=transcript-line][data-line-id="${lineId}"] [data-testid=transcript-line-play]`);

const playerState = (page) =>
  page.evaluate(() => {
    const player = document.querySelector("[data-testid=line-player]");
    const heard = [...document.querySelectorAll("[data-testid=transcript-line][data-heard]")].map((node) => node.dataset.lineId);
    return player
      ? {
          status: player.dataset.status,
          positionMs: Number(player.querySelector("[data-testid=player-position]").dataset.positionMs),
          notice: player.querySelector("[data-testid=player-notice]")?.textContent ?? null,
          heard,
        }
      : null;
  });

const until = (page, probe, what) =>
  waitFor(async () => {
    const state = await playerState(page);
    return state && probe(state) ? state : null;
  }, { timeoutMs: 20000, what });

export function playbackSuite(mode, start) {
  describe(`play from a transcript line (${mode})`, () => {
    let service;
    let app;
    let main;
    let session;
    const insideShell = mode === "program";

    /** Every note afresh (the page reloaded), then the transcript panel of the note `title`. */
    async function openFresh(title, locale = "en") {
      const typed = draft(session.user.id, "Typed only", 1, 4);
      await loadSignedIn(main, {
        session,
        locale,
        drafts: [
          recordedNote(session.user.id, "Harbour review", "m-harbour", 1),
          recordedNote(session.user.id, "Damaged review", "m-damaged", 2),
          recordedNote(session.user.id, "Gone review", "m-gone", 3),
          { ...typed, transcript: [line("typed-l0", "Heard in another room.", 1)] },
        ],
      });
      const row = await main.waitForSelector(`xpath///div[@data-testid="continue-row"][.//span[text()="${title}"]]`);
      await (await row.$(".shell-continue-open")).click();
      await main.click("[data-testid=record-control-wave]");
      await main.waitForSelector("[data-testid=transcript-panel] [data-testid=transcript-line]");
    }

    before(async () => {
      service = await startReferenceService({ testHooks: true });
      app = await start(service.baseUrl);
      main = app.main;
      session = await testSession(service.baseUrl, `playback-${mode}`);
      if (!insideShell) return;
      for (const meetingId of ["m-harbour", "m-damaged"]) {
        for (const [track, hz] of [
          ["mic", 440],
          ["system", 660],
        ]) {
          const saved = await main.evaluate(
            (meetingId, track, bodyBase64) => window.kestovaShell.invoke("save_meeting_audio_local", { meetingId, track, bodyBase64 }),
            meetingId,
            track,
            toneWav(hz, SECONDS, 0.25).toString("base64"),
          );
          assert.equal(saved.startSample, 0);
        }
      }
      // A save cut short: the header still counts fewer samples than the file holds.
      const recordings = await main.evaluate(() => window.kestovaShell.invoke("get_meeting_recordings_dir"));
      const damaged = join(recordings, "m-damaged", "mic.wav");
      const bytes = await readFile(damaged);
      bytes.writeUInt32LE(10 * RECORDING_RATE * 2, 40);
      bytes.writeUInt32LE(36 + 10 * RECORDING_RATE * 2, 4);
      await writeFile(damaged, bytes);
    });
    after(async () => {
      await app?.stop();
      await service?.stop();
    });

    it("offers play controls on the lines of audio recorded here; a read that finds the audio gone says so and takes them away", async () => {
      await openFresh("Gone review");
      const controls = await main.$$eval("[data-testid=transcript-line-play]", (nodes) => nodes.map((node) => [node.getAttribute("aria-label"), node.disabled]));
      assert.deepEqual(controls, [
        ["Play from 0:00", false],
        ["Play from 0:06", false],
        ["Play from 0:12", false],
        ["Play from 0:14", false],
        ["Play from 0:25", false],
      ]);
      await (await playButtonOf(main, "m-gone-l12")).click();
      const state = await until(main, (s) => s.status === "failed", "the player to find the audio gone");
      assert.equal(state.notice, "This meeting's audio is not on this computer any more.");
      await main.waitForFunction(() => !document.querySelector("[data-testid=transcript-line-play]"));
      assert.deepEqual(await seriousAccessibilityFindings(main, "[data-testid=transcript-panel]"), []);
      await screenshot(main, `playback-${mode}-gone`);
      await main.click("[data-testid=player-close]");
      await main.waitForSelector("[data-testid=line-player]", { hidden: true });
    });

    it("says the same in Chinese", async () => {
      await openFresh("Gone review", "zh");
      const play = await playButtonOf(main, "m-gone-l14");
      assert.equal(await play.evaluate((node) => node.getAttribute("aria-label")), "从 0:14 开始播放");
      await play.click();
      const state = await until(main, (s) => s.status === "failed", "the player to find the audio gone");
      assert.equal(state.notice, "这场会议的音频已不在这台电脑上。");
      assert.deepEqual(
        await main.$$eval("[data-testid=line-player] button", (nodes) => nodes.map((node) => node.getAttribute("aria-label"))),
        ["后退 10 秒", "播放", "前进 10 秒", "关闭播放器"],
      );
      assert.deepEqual(await seriousAccessibilityFindings(main, "[data-testid=transcript-panel]"), []);
      await screenshot(main, `playback-${mode}-gone-zh`);
    });

    it("shows no play control on a note without audio on this device", async () => {
      await openFresh("Typed only");
      assert.equal(await main.$("[data-testid=transcript-line-play]"), null);
    });

    it("plays from a line, follows the lines, moves 10 s back and forward and pauses", { skip: !insideShell }, async () => {
      await openFresh("Harbour review");
      const play = await playButtonOf(main, "m-harbour-l12");
      await play.focus();
      await main.keyboard.press("Enter");
      let state = await until(main, (s) => s.status === "playing" && s.positionMs > 12000, "the player to play from 0:12");
      assert.deepEqual(state.heard, ["m-harbour-l12"]);
      assert.equal(state.notice, null);
      state = await until(main, (s) => s.heard[0] === "m-harbour-l14", "the next line to be marked as it is heard");
      assert.ok(state.positionMs >= 14000, JSON.stringify(state));
      assert.match(await main.$eval("[data-testid=player-position]", (node) => node.textContent), /^0:[12]\d of 0:30$/);
      assert.deepEqual(await seriousAccessibilityFindings(main, "[data-testid=transcript-panel]"), []);
      await screenshot(main, `playback-${mode}-playing`);

      await main.click("[data-testid=player-forward]");
      state = await until(main, (s) => s.positionMs >= 24000, "the position 10 s on");
      await main.click("[data-testid=player-back]");
      state = await until(main, (s) => s.positionMs < 24000, "the position 10 s back");
      assert.ok(state.positionMs >= 14000, JSON.stringify(state));
      await main.click("[data-testid=player-toggle]");
      await until(main, (s) => s.status === "paused", "the player paused");
      assert.equal(await main.$eval("[data-testid=player-toggle]", (node) => node.getAttribute("aria-label")), "Play");

      await main.click("[data-testid=player-forward]");
      await main.click("[data-testid=player-forward]");
      state = await until(main, (s) => s.status === "ended", "the end of the recording");
      assert.equal(state.positionMs, 30000);
      assert.deepEqual(state.heard, ["m-harbour-l25"]);
    });

    it("plays both tracks mixed, window after window without a gap", { skip: !insideShell }, async () => {
      await openFresh("Harbour review");
      const stopRecording = await app.pulse.record("speakers.monitor");
      await (await playButtonOf(main, "m-harbour-l0")).click();
      await until(main, (s) => s.positionMs >= 2 * WINDOW_SECONDS * 1000 + 1000, "two windows played");
      await main.click("[data-testid=player-close]");
      const played = await stopRecording();

      const loud = (x) => Math.abs(x) > 300;
      const first = played.findIndex(loud);
      assert.ok(first >= 0, "the player's sound reached the default output");
      const level = (hz, from) => toneLevel(played.subarray(from, from + RECORDING_RATE), hz);
      const second = first + RECORDING_RATE;
      // The microphone's 440 Hz and the others' 660 Hz, each far above what lies between.
      assert.ok(level(440, second) > 20 * level(550, second), `440 Hz: ${level(440, second)} against ${level(550, second)}`);
      assert.ok(level(660, second) > 20 * level(550, second), `660 Hz: ${level(660, second)} against ${level(550, second)}`);
      // Where one window ends and the next begins the sound goes on.
      for (const boundary of [1, 2]) {
        const at = first + boundary * WINDOW_SECONDS * RECORDING_RATE;
        const around = played.subarray(at - RECORDING_RATE / 5, at + RECORDING_RATE / 5);
        assert.ok(longestQuiet(around, loud) < RECORDING_RATE / 50, `a gap of ${longestQuiet(around, loud)} samples at window ${boundary}`);
      }
    });

    it("plays what is valid of a damaged file and says so", { skip: !insideShell }, async () => {
      await openFresh("Damaged review");
      await (await playButtonOf(main, "m-damaged-l0")).click();
      const state = await until(main, (s) => s.status === "playing" && s.notice !== null, "the damaged file to play");
      assert.equal(state.notice, "Part of this recording is damaged; playing what could be read.");
      assert.match(await main.$eval("[data-testid=player-position]", (node) => node.textContent), /of 0:30$/);
      assert.deepEqual(await seriousAccessibilityFindings(main, "[data-testid=transcript-panel]"), []);
      await screenshot(main, `playback-${mode}-damaged`);
    });

    it("stops when a recording starts and offers no playback while it runs", { skip: !insideShell }, async () => {
      await openFresh("Harbour review");
      await (await playButtonOf(main, "m-harbour-l0")).click();
      await until(main, (s) => s.status === "playing", "the player to play");
      const noteId = await main.$eval("[data-testid=note-screen]", (node) => node.dataset.noteId);
      await recordNote(main, noteId);
      await main.waitForSelector("[data-testid=line-player]", { hidden: true });
      const controls = await main.$$eval("[data-testid=transcript-line-play]", (nodes) => nodes.map((node) => [node.disabled, node.title]));
      assert.ok(controls.length > 0);
      for (const control of controls) {
        assert.deepEqual(control, [true, "Playback is off while a meeting records, so that the recording does not pick it up."]);
      }
      assert.equal(
        await main.$eval("[data-testid=playback-off]", (node) => node.textContent),
        "Playback is off while a meeting records, so that the recording does not pick it up.",
      );
      const played = await main.evaluate((id) => {
        const note = window.kestovaCapture.notes.getState().notes.find((candidate) => candidate.id === id);
        return window.kestovaPlayer.play(note, note.transcript[0]);
      }, noteId);
      assert.equal(played, false);
      await screenshot(main, `playback-${mode}-recording`);
      await main.evaluate(() => window.kestovaCapture.stopCapture());
      await main.waitForFunction(() => [...document.querySelectorAll("[data-testid=transcript-line-play]")].every((node) => !node.disabled));
      assert.equal(await main.$("[data-testid=playback-off]"), null);
    });
  });
}
