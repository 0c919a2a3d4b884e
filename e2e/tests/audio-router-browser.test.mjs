// The audio source router in browser mode (Debian's chromium with fake media devices): the
// microphone delivers the tone of the fake capture file; a refused microphone and a refused
// screen share end in the right states and texts.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startBrowserApp } from "../support/browser.mjs";
import { fakeMediaArgs } from "../support/fakeMedia.mjs";
import { callRouter, installRouterProbe, readRouterProbe } from "../support/audioRouterProbe.mjs";

const TONE_HZ = 440;
let folder;
let tone;

before(async () => {
  folder = await mkdtemp(join(tmpdir(), "kestova-router-"));
  tone = join(folder, "tone.wav");
  execFileSync("sox", ["-n", "-r", "48000", "-c", "1", "-b", "16", tone, "synth", "10", "sine", String(TONE_HZ), "vol", "0.5"]);
});

after(async () => {
  await rm(folder, { recursive: true, force: true });
});

const fakeMedia = (answer) => fakeMediaArgs(tone, answer);

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

describe("router with media allowed", () => {
  let app;
  let page;
  before(async () => {
    app = await startBrowserApp({ args: fakeMedia("allow") });
    page = await app.open();
    await installRouterProbe(page);
  });
  after(async () => {
    await app?.stop();
  });

  it("delivers the microphone's tone in 4096-sample blocks at the context's rate", async () => {
    const started = await callRouter(page, "start", { captureMicrophone: true, captureSystem: false });
    assert.deepEqual(started, { ok: { micStarted: true, systemStarted: false, warnings: [] } });
    await pause(2500);
    const { sources, statuses, health } = await readRouterProbe(page);
    const mic = sources.microphone;
    assert.ok(mic.blocks >= 10, `microphone blocks: ${mic.blocks}`);
    assert.deepEqual(mic.sizes, [4096]);
    assert.equal(mic.rates.length, 1);
    assert.ok(Math.abs(mic.frequency - TONE_HZ) < 20, `tone at ${mic.frequency} Hz`);
    assert.ok(mic.maxLevel > 0.5, `level ${mic.maxLevel}`);
    assert.equal(sources.system.blocks, 0);
    assert.deepEqual(
      statuses.map((status) => status.message),
      ["Microphone monitor started."],
    );
    assert.equal(health.microphone.state, "running");
    assert.equal(health.microphone.sampleRate, mic.rates[0]);
    assert.equal(health.system.state, "disabled");
  });

  it("adds the shared screen's audio as system blocks, and stop closes both", async () => {
    await installRouterProbe(page);
    assert.deepEqual(await callRouter(page, "addSystemCapture", {}), { ok: null });
    await pause(1500);
    const { sources, statuses, health } = await readRouterProbe(page);
    assert.ok(sources.system.blocks > 0, "system blocks arrived");
    assert.deepEqual(sources.system.sizes, [4096]);
    assert.ok(sources.microphone.blocks > 0, "the microphone went on");
    assert.deepEqual(
      statuses.map((status) => status.message),
      ['Choose "Entire Screen" (not just this app), then enable "Share system audio".', "Computer audio monitoring on"],
    );
    assert.equal(health.system.state, "running");

    assert.deepEqual(await callRouter(page, "stop"), { ok: null });
    const stopped = await page.evaluate(() => ({
      health: window.kestovaAudioRouter.getHealth(),
      stream: window.kestovaAudioRouter.getMicrophoneStream(),
    }));
    assert.equal(stopped.health.microphone.state, "disabled");
    assert.equal(stopped.health.system.state, "disabled");
    assert.equal(stopped.stream, null);
  });
});

describe("router with media refused", () => {
  let app;
  let page;
  before(async () => {
    app = await startBrowserApp({ args: fakeMedia("deny") });
    page = await app.open();
    await installRouterProbe(page);
  });
  after(async () => {
    await app?.stop();
  });

  it("blocks a refused microphone and starts nothing else", async () => {
    const started = await callRouter(page, "start", { captureMicrophone: true, captureSystem: true });
    assert.equal(started.error?.name, "NotAllowedError");
    const { health, statuses } = await readRouterProbe(page);
    assert.equal(health.microphone.state, "blocked");
    assert.equal(health.microphone.reason, "start-failed");
    assert.equal(health.system.state, "disabled");
    assert.deepEqual(statuses, []);
  });

  it("explains a refused screen share", async () => {
    const started = await callRouter(page, "start", { captureMicrophone: false, captureSystem: true });
    assert.deepEqual(started.error, { name: "NotAllowedError", message: "System audio sharing was cancelled or not allowed." });
    const { health, statuses } = await readRouterProbe(page);
    assert.equal(health.system.state, "blocked");
    assert.equal(statuses.at(-1).message, 'Choose "Entire Screen" (not just this app), then enable "Share system audio".');
  });
});
