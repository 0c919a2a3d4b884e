// System audio and the microphone inside the real program, on a private PulseAudio daemon: the
// page's getUserMedia gets a live track, a stored "deny" of the app is gone after a start, and
// the page hears what the default sink plays as "system-audio-pcm" events.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdir, readFile, writeFile, mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { after, before, describe, it } from "node:test";
import { startProgram, appOrigin } from "../support/program.mjs";
import { startPulseServer } from "../support/pulseServer.mjs";

const run = promisify(execFile);

describe("system audio and the microphone in the program", () => {
  let pulse;
  let program;
  let main;
  let dataHome;
  const storeFile = () => join(dataHome, "com.kestova.mirelux", "webview", "permissions.json");

  before(async () => {
    pulse = await startPulseServer();
    dataHome = await mkdtemp(join(tmpdir(), "kestova-e2e-data-"));
    await mkdir(join(dataHome, "com.kestova.mirelux", "webview"), { recursive: true });
    await writeFile(
      storeFile(),
      JSON.stringify({ microphone: { [appOrigin]: "deny", "https://meet.example.com": "deny" } }),
    );
    program = await startProgram({ env: { ...pulse.env, XDG_DATA_HOME: dataHome } });
    main = await program.ready("main");
  });
  after(async () => {
    await program?.stop();
    await pulse?.stop();
    if (dataHome) await rm(dataHome, { recursive: true, force: true });
  });

  it("clears a stored deny of the app at start and keeps other origins' decisions", async () => {
    const stored = JSON.parse(await readFile(storeFile(), "utf8"));
    assert.deepEqual(stored.microphone, { [appOrigin]: "allow", "https://meet.example.com": "deny" });
  });

  it("gives the page a live microphone track recorded from the default input", async () => {
    const track = await main.evaluate(async () => {
      window.__micStream = await navigator.mediaDevices.getUserMedia({ audio: true });
      const [first] = window.__micStream.getAudioTracks();
      return { kind: first.kind, readyState: first.readyState };
    });
    assert.deepEqual(track, { kind: "audio", readyState: "live" });
    const recording = await pulse.pactl("list", "short", "source-outputs");
    await main.evaluate(() => window.__micStream.getTracks().forEach((t) => t.stop()));
    assert.match(recording, /\S/, "the web view records nothing from the sound server");
  });

  it("lets the app page reset its microphone permission", async () => {
    assert.equal(await main.evaluate(() => window.kestovaShell.invoke("reset_microphone_permission")), null);
    const stored = JSON.parse(await readFile(storeFile(), "utf8"));
    assert.equal(stored.microphone[appOrigin], "allow");
  });

  it("delivers what the default sink plays as PCM events with the caller's generation", async () => {
    const wav = join(pulse.folder, "tone.wav");
    await run("sox", ["-V1", "-D", "-n", "-r", "48000", "-c", "2", "-b", "16", wav, "synth", "1.5", "sine", "440", "vol", "0.5"]);
    await main.evaluate(async () => {
      window.__pcm = [];
      window.__order = [];
      window.__unlistenPcm = await window.kestovaShell.listen("system-audio-pcm", (payload) => {
        window.__pcm.push(payload);
        window.__order.push("pcm");
      });
      window.__unlistenLevel = await window.kestovaShell.listen("audio-level", (payload) => {
        if (payload.source === "system") window.__order.push("level");
      });
    });
    assert.equal(await main.evaluate(() => window.kestovaShell.invoke("start_system_audio_capture", { captureGeneration: 77 })), null);
    await pulse.play(wav);
    await main.waitForFunction(() => window.__pcm.some((block) => block.samples.some((s) => Math.abs(s) > 0.2)), { timeout: 10000 });
    // The shell gathers sample events for a tenth of a second: those gathered reach the page before
    // the stop's answer does, and nothing comes after it.
    const stop = await main.evaluate(async () => {
      const result = await window.kestovaShell.invoke("stop_system_audio_capture");
      const atStop = window.__order.length;
      await new Promise((r) => setTimeout(r, 500));
      return { result, late: window.__order.length - atStop };
    });
    assert.deepEqual(stop, { result: null, late: 0 });
    const blocks = await main.evaluate(() => {
      window.__unlistenPcm();
      window.__unlistenLevel();
      return window.__pcm.map(({ samples, sample_rate, capture_generation }) => ({
        typed: samples instanceof Float32Array,
        count: samples.length,
        sample_rate,
        capture_generation,
        loud: samples.some((s) => Math.abs(s) > 0.2),
        peak: samples.reduce((peak, s) => Math.max(peak, Math.abs(s)), 0),
      }));
    });
    assert.ok(blocks.every((b) => b.typed && b.sample_rate === 48000 && b.capture_generation === 77 && b.count <= 2048));
    // Both channels carry the tone at half scale, so the mono blocks peak at 0.5 and never above:
    // the floats' bytes came through the transport unchanged.
    const peaks = blocks.map((b) => b.peak);
    assert.ok(Math.abs(Math.max(...peaks) - 0.5) < 0.02, JSON.stringify(peaks));
    assert.ok(blocks.filter((b) => b.loud).length >= 20, `too few loud blocks: ${JSON.stringify(blocks.length)}`);
    // Each block's level arrives just before it, none missing on either side.
    const order = await main.evaluate(() => window.__order.join(" "));
    assert.equal(order, Array(blocks.length).fill("level pcm").join(" "));
  });

  it("sends the system level to a page that does not listen to the PCM", async () => {
    await main.evaluate(async () => {
      window.__levels = [];
      window.__unlistenLevel = await window.kestovaShell.listen("audio-level", (payload) => window.__levels.push(payload));
    });
    assert.equal(await main.evaluate(() => window.kestovaShell.invoke("start_system_audio_capture", {})), null);
    await main.waitForFunction(() => window.__levels.filter((l) => l.source === "system").length >= 3, { timeout: 10000 });
    assert.equal(await main.evaluate(() => window.kestovaShell.invoke("stop_system_audio_capture")), null);
    const level = await main.evaluate(() => {
      window.__unlistenLevel();
      return window.__levels.find((l) => l.source === "system");
    });
    assert.deepEqual(Object.keys(level), ["source", "level"]);
    assert.equal(typeof level.level, "number");
  });

  it("answers a name that matches no output device with the device text", async () => {
    const error = await main.evaluate(() =>
      window.kestovaShell.invoke("start_system_audio_capture", { outputDeviceId: "Headphones" }).catch((e) => e),
    );
    assert.equal(error, "Output device not found.");
  });
});
