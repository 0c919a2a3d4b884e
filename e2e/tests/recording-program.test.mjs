// The meeting's recording on disk in the real program, with the reference service and a private
// PulseAudio server playing a tone into the microphone and another into the speakers. The
// window's audio router and transcription controller are driven from the page.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFile, readdir, rm } from "node:fs/promises";
import { join } from "node:path";
import { startReferenceService } from "../../ui/test-support/referenceService.mjs";
import { loadSignedIn, testSession } from "../support/appShellScenes.mjs";
import { startProgramOnKeptFolders, waitFor } from "../support/program.mjs";
import { startPulseServer } from "../support/pulseServer.mjs";
import { installRouterProbe, readRouterProbe } from "../support/audioRouterProbe.mjs";
import { readRecording, RECORDING_RATE as RATE, tonePower } from "../support/recordingFiles.mjs";

const MIC_HZ = { first: 440, second: 660 };
const SPEAKERS_HZ = 1000;
const remappedMic = (name, feed) =>
  `load-module module-remap-source source_name=${name} master=${feed}.monitor rate=48000 channels=1 source_properties=device.description=${name}`;

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Power of `hz` in one second of samples from `atSecond`, which gaps in the capture do not shift. */
function powerAt(samples, atSecond, hz) {
  return tonePower(samples.subarray(atSecond * RATE, (atSecond + 1) * RATE), hz);
}

/** The tone among `candidates` that one second of samples from `atSecond` carries. */
function toneAt(samples, atSecond, candidates) {
  return candidates.reduce((best, hz) => (powerAt(samples, atSecond, hz) > powerAt(samples, atSecond, best) ? hz : best));
}

const TONES = [MIC_HZ.first, MIC_HZ.second, SPEAKERS_HZ];

describe("local recording in the program", () => {
  let service;
  let pulse;
  let program;
  let page;
  let session;
  const programEnv = {};

  const recordings = () => join(programEnv.XDG_DATA_HOME, "com.kestova.mirelux", "meeting-recordings");

  async function start() {
    program = await startProgramOnKeptFolders({ ...pulse.env, KESTOVA_API_BASE: service.baseUrl }, programEnv);
    page = await program.ready("main");
    await loadSignedIn(page, { session });
    await page.waitForFunction(() => window.kestovaTranscription && window.kestovaAudioRouter, { timeout: 30000 });
  }

  /** Seconds of audio the router delivered per track since the probe was installed. */
  async function heard() {
    const { sources } = await readRouterProbe(page);
    const seconds = (seen) => (seen.rates.length === 1 ? seen.samples / seen.rates[0] : 0);
    return { mic: seconds(sources.microphone), system: seconds(sources.system) };
  }

  /** Waits until the router delivered at least `seconds` of audio on each track (system capture may start late). */
  async function recordFor(seconds) {
    await waitFor(
      async () => {
        const { mic, system } = await heard();
        return mic >= seconds && system >= seconds;
      },
      { timeoutMs: seconds * 4000 + 20000, intervalMs: 250, what: `${seconds} s of audio on both tracks` },
    );
    return heard();
  }

  /** Starts capture and transcription (resuming `meetingId` when given); answers the meeting. */
  async function record(meetingId) {
    return page.evaluate(async (resumeMeetingId) => {
      const router = window.kestovaAudioRouter;
      const started = await router.start({ captureMicrophone: true, captureSystem: true });
      if (!started.micStarted || !started.systemStarted) throw new Error(JSON.stringify(started));
      const callbacks = { onSegment() {}, onError: (text) => console.error(`[test] ${text}`) };
      const controller = window.kestovaTranscription;
      const live = resumeMeetingId
        ? await controller.resume(callbacks, "en-US", resumeMeetingId)
        : await controller.start(callbacks, "en-US");
      if (!live) throw new Error("transcription did not start");
      return controller.getMeetingId();
    }, meetingId ?? null);
  }

  before(async () => {
    service = await startReferenceService({ testHooks: true });
    pulse = await startPulseServer([
      "load-module module-null-sink sink_name=speakers rate=48000 channels=2 sink_properties=device.description=Speakers",
      "load-module module-null-sink sink_name=feedA rate=48000 channels=2 sink_properties=device.description=FeedA",
      "load-module module-null-sink sink_name=feedB rate=48000 channels=2 sink_properties=device.description=FeedB",
      remappedMic("micA", "feedA"),
      remappedMic("micB", "feedB"),
      "set-default-source micA",
      "set-default-sink speakers",
    ]);
    pulse.playTone("feedA", MIC_HZ.first);
    pulse.playTone("feedB", MIC_HZ.second);
    pulse.playTone("speakers", SPEAKERS_HZ);
    session = await testSession(service.baseUrl, "recorder");
    await start();
  });

  after(async () => {
    await program?.stop();
    // The home of the first program, which the restarted one used as well.
    if (programEnv.HOME) await rm(programEnv.HOME, { recursive: true, force: true });
    await pulse?.stop();
    await service?.stop();
  });

  // The machine may deliver audio slower than the clock under load: lengths are measured against
  // what the router delivered, not against the time waited.
  it("a program killed 30 s into a recording leaves valid files missing at most its last 10 s", async () => {
    await installRouterProbe(page);
    const meetingId = await record();
    const captured = await recordFor(30);
    program.signalGroup("SIGKILL");
    await program.exit;
    await program.browser.disconnect().catch(() => {});
    await start();
    for (const track of ["mic", "system"]) {
      const samples = readRecording(await readFile(join(recordings(), meetingId, `${track}.wav`)), track);
      const seconds = samples.length / RATE;
      assert.ok(seconds >= captured[track] - 10, `${track}: ${seconds.toFixed(1)} s of ${captured[track].toFixed(1)} s heard`);
      assert.equal(toneAt(samples, 5, TONES), track === "mic" ? MIC_HZ.first : SPEAKERS_HZ, `${track} at 5 s`);
    }
  });

  it("a recording paused and resumed gives one file per track holding both stretches in order", async () => {
    await installRouterProbe(page);
    const meetingId = await record();
    const first = await recordFor(4);
    await page.evaluate(async () => {
      await window.kestovaTranscription.pause();
      await window.kestovaAudioRouter.stop();
    });
    const folder = join(recordings(), meetingId);
    const secondsOf = (bytes) => (bytes.length - 44) / 2 / RATE;
    // The stretch's save ends with the system track.
    await waitFor(
      async () =>
        secondsOf(await readFile(join(folder, "mic.wav"))) >= first.mic - 0.5 &&
        secondsOf(await readFile(join(folder, "system.wav"))) >= first.system - 0.5,
      { timeoutMs: 20000, what: "the first stretch on disk" },
    );
    const firstStretch = { mic: await readFile(join(folder, "mic.wav")), system: await readFile(join(folder, "system.wav")) };

    await pulse.pactl("set-default-source", "micB");
    await installRouterProbe(page);
    assert.equal(await record(meetingId), meetingId);
    const second = await recordFor(4);
    await page.evaluate(async () => {
      await window.kestovaTranscription.stop();
      await window.kestovaAudioRouter.stop();
    });
    await waitFor(
      async () =>
        secondsOf(await readFile(join(folder, "mic.wav"))) >= secondsOf(firstStretch.mic) + second.mic - 0.5 &&
        secondsOf(await readFile(join(folder, "system.wav"))) >= secondsOf(firstStretch.system) + second.system - 0.5,
      { timeoutMs: 20000, what: "both stretches on disk" },
    );
    assert.deepEqual((await readdir(folder)).sort(), ["mic.wav", "system.wav"]);
    for (const track of ["mic", "system"]) {
      const bytes = await readFile(join(folder, `${track}.wav`));
      const samples = readRecording(bytes, track);
      const earlier = firstStretch[track];
      assert.ok(bytes.length > earlier.length, `${track}: the second stretch was added`);
      assert.ok(bytes.subarray(44, earlier.length).equals(earlier.subarray(44)), `${track}: the first stretch comes first, unchanged`);
      if (track === "mic") {
        assert.equal(toneAt(samples, 1, TONES), MIC_HZ.first, "mic in the first stretch");
        assert.equal(toneAt(samples, Math.floor(samples.length / RATE) - 2, TONES), MIC_HZ.second, "mic in the second stretch");
      }
    }
  });
});
