// A recording in the real program transcribed by the reference service's offline recogniser:
// Festival speech played into the feed of the microphone and other speech played into the
// speakers, a note recorded through the capture session controller, and the meeting's lines
// read back with their speakers, from the service and from the note.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { startReferenceService } from "../../ui/test-support/referenceService.mjs";
import { draft, loadSignedIn, testSession } from "../support/appShellScenes.mjs";
import { startProgram, waitFor } from "../support/program.mjs";
import { speakersAndMicrophoneFedBy, startPulseServer } from "../support/pulseServer.mjs";
import { speech, wordErrorRate } from "../support/speech.mjs";

// Two voices for the two tracks: the HTS voice for the microphone, the diphone voice, which the
// model finds harder, for the others. The microphone road is the lossier one: the web view's gain
// control and echo canceller work on it, and it is resampled from 48 kHz by linear interpolation.
const SPOKEN = {
  mic: {
    voice: "slt",
    text: "Good morning everyone, let us review the budget for the next quarter.",
    speaker: "You",
    maxWer: 0.35,
  },
  system: { voice: "kal", text: "We need more time to finish the project.", speaker: "Others", maxWer: 0.3 },
};

describe("offline transcription of a recording in the program", () => {
  let service;
  let pulse;
  let program;
  let page;
  let session;
  const fixtures = {};

  before(async () => {
    for (const [track, spoken] of Object.entries(SPOKEN)) fixtures[track] = await speech(spoken.voice, spoken.text);
    service = await startReferenceService({ testHooks: true, extraArgs: ["--recogniser", "pocketsphinx"] });
    pulse = await startPulseServer(speakersAndMicrophoneFedBy("voice"));
    session = await testSession(service.baseUrl, "listener");
    program = await startProgram({ env: { ...pulse.env, KESTOVA_API_BASE: service.baseUrl } });
    page = await program.ready("main");
  });

  after(async () => {
    await program?.stop();
    await pulse?.stop();
    await service?.stop();
  });

  it("speech into the microphone and into the speakers comes back as lines of You and Others with its words", async () => {
    const note = draft(session.user.id, "Budget review", 0, 1);
    await loadSignedIn(page, { session, drafts: [note] });
    await page.waitForFunction(() => window.kestovaCapture && window.kestovaTranscription, { timeout: 30000 });
    const starting = page.evaluate((noteId) => window.kestovaCapture.startCapture(noteId), note.id);
    await page.waitForSelector("[data-testid=confirm-dialog]", { timeout: 30000 });
    await page.click("[data-testid=confirm-checkbox]");
    await page.click("[data-testid=confirm-accept]");
    await starting;
    const state = await page.evaluate(() => window.kestovaCapture.store.getState());
    assert.equal(state.status, "capturing", state.captureError ?? "");
    assert.equal(state.systemAudioActive, true);
    const meetingId = await page.evaluate(() => window.kestovaTranscription.getMeetingId());
    assert.ok(meetingId);

    // What the microphone delivered, and how much of it was loud enough for the voice gate.
    await page.evaluate(() => {
      const heard = (window.micHeard = { seconds: 0, loud: 0 });
      window.kestovaAudioRouter.onPcmData((samples, rate, source) => {
        if (source !== "microphone") return;
        const rms = Math.sqrt(samples.reduce((sum, x) => sum + x * x, 0) / samples.length);
        heard.seconds += samples.length / rate;
        if (rms >= 0.022) heard.loud += samples.length / rate;
      });
    });
    // One after the other, as people take turns, which also spares this small machine two decoders at once.
    await pulse.play(fixtures.mic, "voice");
    await pulse.play(fixtures.system, "speakers");
    const detail = async () => {
      const response = await fetch(`${service.baseUrl}/api/v1/meeting-companion/meetings/detail`, {
        method: "POST",
        headers: { "content-type": "application/json", authorization: `Bearer ${session.token}` },
        body: JSON.stringify({ meeting_id: meetingId }),
      });
      return response.json();
    };
    const linesOf = (transcript, track) => transcript.filter((line) => line.track === track);
    // Each track's last utterance ends in the silence behind it, or else when the recording stops.
    await waitFor(
      async () => {
        const { transcript } = await detail();
        return Object.keys(SPOKEN).every((track) => linesOf(transcript, track).length > 0);
      },
      { timeoutMs: 20000, intervalMs: 500, what: "a line on each track" },
    ).catch(() => {});
    await page.evaluate(() => window.kestovaCapture.stopCapture());
    const stored = await waitFor(
      async () => {
        const meeting = await detail();
        return meeting.status === "completed" && meeting;
      },
      { timeoutMs: 60000, intervalMs: 500, what: "the meeting completed" },
    );

    const heard = Object.entries(SPOKEN).map(([track, spoken]) => {
      const lines = linesOf(stored.transcript, track);
      const text = lines.map((line) => line.text).join(" ");
      return {
        track,
        spoken,
        text,
        speakers: [...new Set(lines.map((line) => line.speaker))],
        wer: wordErrorRate(spoken.text, text),
      };
    });
    // With the chunks each track delivered, which tell a lossy capture from a poor recognition.
    const { tracks } = await (await fetch(`${service.baseUrl}/dev/meetings/${meetingId}/audio-stats`)).json();
    const microphone = await page.evaluate(() => window.micHeard);
    const lines = heard.map(
      ({ track, text, wer }) =>
        `${track}: "${text}" (word error rate ${wer.toFixed(2)}, ${tracks[track]?.received} chunks)`,
    );
    const report = `${lines.join("; ")}; microphone delivered ${JSON.stringify(microphone)} s`;
    for (const { track, spoken, speakers, wer } of heard) {
      assert.deepEqual(speakers, [spoken.speaker], `${track} speaker`);
      assert.ok(wer <= spoken.maxWer, report);
    }

    // The note's own transcript, as its panel shows it, has the computer's speech under "Others".
    const shown = await page.evaluate(
      (noteId) =>
        window.kestovaCapture.notes
          .getState()
          .notes.find((candidate) => candidate.id === noteId)
          .transcript.filter((line) => line.isFinal && line.speaker === "Others")
          .map((line) => line.text)
          .join(" "),
      note.id,
    );
    assert.ok(wordErrorRate(SPOKEN.system.text, shown) <= SPOKEN.system.maxWer, `the note shows "${shown}" under Others`);
  });
});
