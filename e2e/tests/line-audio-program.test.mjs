// Where a line of a paused and resumed meeting is heard, in the real program: the microphone is
// fed a 440 Hz tone for the first stretch and an 880 Hz tone after the resume (a private
// PulseAudio server, the reference service with a scripted recogniser). Each stretch's place in
// the saved files is kept with the note's capture session; a line of each stretch, mapped to its
// file position, reads back through the core's window command as its own stretch's tone.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { startReferenceService } from "../../ui/test-support/referenceService.mjs";
import { loadSignedIn, testSession } from "../support/appShellScenes.mjs";
import { recordNote } from "../support/captureScenes.mjs";
import { startProgram, waitFor } from "../support/program.mjs";
import { speakersAndMicrophoneFedBy, startPulseServer } from "../support/pulseServer.mjs";

const SCRIPT = {
  tracks: {
    mic: [
      { text: "first stretch budget line", speaker: "You" },
      { text: "second stretch launch line", speaker: "You" },
      { text: "third stretch closing line", speaker: "You" },
    ],
    system: [],
  },
  words_per_chunk: 1,
};

/** The frequency of a 16-bit mono 16 kHz window, from its rising zero crossings (silence before the tone left out). */
function frequencyOf(base64) {
  const bytes = Buffer.from(base64, "base64");
  const samples = new Int16Array(bytes.buffer, bytes.byteOffset, bytes.length / 2);
  const rising = [];
  for (let i = 1; i < samples.length; i += 1) if (samples[i - 1] < -100 && samples[i] >= 0) rising.push(i);
  if (rising.length < 2) return 0;
  return (rising.length - 1) / ((rising.at(-1) - rising[0]) / 16000);
}

describe("where a line of a paused and resumed meeting is heard", () => {
  let service;
  let pulse;
  let program;
  let page;

  const note = (id) => page.evaluate((noteId) => window.kestovaCapture.notes.getState().notes.find((n) => n.id === noteId), id);
  const invoke = (command, args) => page.evaluate((c, a) => window.kestovaShell.invoke(c, a).catch((e) => ({ error: String(e) })), command, args);
  const stretchesKept = (noteId, count) =>
    waitFor(async () => ((await note(noteId)).captureSessions?.[0]?.audioStretches?.length ?? 0) >= count, {
      timeoutMs: 30000,
      what: `${count} stretch(es) kept with the capture session`,
    });
  const finalMicLine = (noteId, after) =>
    waitFor(
      async () =>
        (await note(noteId)).transcript.find(
          (line) => line.isFinal && line.source === "microphone" && Date.parse(line.recordedAt) > after,
        ),
      { timeoutMs: 60000, intervalMs: 500, what: "a final microphone line" },
    );

  before(async () => {
    service = await startReferenceService({ testHooks: true, recognitionScript: SCRIPT });
    pulse = await startPulseServer(speakersAndMicrophoneFedBy("voice"));
    const session = await testSession(service.baseUrl, "listener");
    program = await startProgram({ env: { ...pulse.env, KESTOVA_API_BASE: service.baseUrl } });
    page = await program.ready("main");
    await loadSignedIn(page, { session });
    await page.waitForFunction(() => window.kestovaCapture && window.kestovaLineAudio, { timeout: 30000 });
  });

  after(async () => {
    await program?.stop();
    await pulse?.stop();
    await service?.stop();
  });

  it("maps a line of each stretch to its own stretch's audio in the saved file", async () => {
    await page.waitForSelector("[data-testid=quick-note]", { timeout: 10000 });
    await page.click("[data-testid=quick-note]");
    const noteId = await waitFor(
      () => page.$eval("[data-testid=note-screen]", (node) => node.dataset.noteId).catch(() => null),
      { what: "the new note's screen" },
    );

    const stopLow = pulse.playTone("voice", 440);
    const startedAt = Date.now();
    await recordNote(page, noteId);
    const firstLine = await finalMicLine(noteId, startedAt - 1000);
    await page.evaluate(() => window.kestovaCapture.pauseCapture());
    await stretchesKept(noteId, 1);

    stopLow();
    pulse.playTone("voice", 880);
    const resumedAt = Date.now();
    await recordNote(page, noteId);
    const secondLine = await finalMicLine(noteId, resumedAt);
    await page.evaluate(() => window.kestovaCapture.stopCapture());
    await stretchesKept(noteId, 2);

    const { meetingId, sessions } = await note(noteId).then((n) => ({ meetingId: n.tandrelMeetingId, sessions: n.captureSessions }));
    const [first, second] = sessions[0].audioStretches;
    assert.ok(second.tracks.mic.startSample >= first.tracks.mic.startSample + first.tracks.mic.samples, "the resumed stretch follows in the file");
    for (const [line, hz] of [
      [firstLine, 440],
      [secondLine, 880],
    ]) {
      const place = await page.evaluate((s, l) => window.kestovaLineAudio(s, l), sessions, line);
      assert.equal(place?.meetingId, meetingId, JSON.stringify(line));
      const read = await invoke("read_meeting_audio_window", { meetingId, track: "mic", startMs: place.startMs.mic, lengthMs: 500 });
      assert.equal(read.damaged, false, JSON.stringify(read.error ?? ""));
      const heard = frequencyOf(read.pcmBase64);
      assert.ok(Math.abs(heard - hz) < hz * 0.1, `line ${JSON.stringify(line.text)} at ${place.startMs.mic} ms sounds ${heard} Hz, not ${hz} Hz`);
    }

    const tooFar = await invoke("read_meeting_audio_window", { meetingId, track: "mic", startMs: 10 ** 9, lengthMs: 500 });
    assert.match(tooFar.error, /starts after the end of the recording/);
    const escape = await invoke("read_meeting_audio_window", { meetingId: "../x", track: "mic", startMs: 0, lengthMs: 500 });
    assert.match(escape.error, /Invalid meeting_id/);
  });
});
