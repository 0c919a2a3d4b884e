// The audio source router in the real program, on a private PulseAudio server: speakers and a
// second output as null sinks, a microphone fed by its own null sink. Each output and the
// microphone carry their own tone, so every block can be traced to where it came from.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { startProgram, waitFor } from "../support/program.mjs";
import { startPulseServer } from "../support/pulseServer.mjs";
import { assertNearHz, callRouter, installRouterProbe, readRouterProbe } from "../support/audioRouterProbe.mjs";

const MIC_HZ = 440;
const SPEAKERS_HZ = 1000;
const SECOND_HZ = 660;
const MIC_SOURCE =
  "module-remap-source source_name=mic master=micfeed.monitor rate=48000 channels=1 source_properties=device.description=Microphone";

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Collects for `ms` and returns what arrived. */
async function collect(page, ms) {
  await installRouterProbe(page);
  await pause(ms);
  return readRouterProbe(page);
}

describe("audio router in the program", () => {
  let pulse;
  let program;
  let page;

  before(async () => {
    pulse = await startPulseServer([
      "load-module module-null-sink sink_name=speakers rate=48000 channels=2 sink_properties=device.description=Speakers",
      "load-module module-null-sink sink_name=second rate=48000 channels=2 sink_properties=device.description=Second",
      "load-module module-null-sink sink_name=micfeed rate=48000 channels=2 sink_properties=device.description=Feed",
      `load-module ${MIC_SOURCE}`,
      "set-default-source mic",
      "set-default-sink speakers",
    ]);
    pulse.playTone("micfeed", MIC_HZ);
    pulse.playTone("speakers", SPEAKERS_HZ);
    pulse.playTone("second", SECOND_HZ);
    program = await startProgram({ env: pulse.env });
    page = await program.ready("main");
  });

  after(async () => {
    await program?.stop();
    await pulse?.stop();
  });

  it("delivers the microphone's tone and the speakers' tone, each tagged with its source", async () => {
    await installRouterProbe(page);
    const started = await callRouter(page, "start", { captureMicrophone: true, captureSystem: true });
    assert.deepEqual(started, { ok: { micStarted: true, systemStarted: true, warnings: [] } });
    await pause(4000);
    const { sources, health, statuses } = await readRouterProbe(page);
    const { microphone, system } = sources;
    assert.deepEqual(microphone.sizes, [4096]);
    assertNearHz(microphone.frequency, MIC_HZ, "microphone");
    assert.deepEqual(system.rates, [48000]);
    assert.ok(system.sizes.every((size) => size > 0 && size <= 2048), `system block sizes ${system.sizes}`);
    assertNearHz(system.frequency, SPEAKERS_HZ, "system");
    for (const [name, seen] of Object.entries(sources)) {
      const expected = (seen.rates[0] * (seen.lastAt - seen.firstAt)) / 1000;
      assert.ok(seen.samples >= expected * 0.9, `${name}: ${seen.samples} samples, ${expected.toFixed(0)} expected`);
      assert.ok(seen.maxLevel > 0.1, `${name} level ${seen.maxLevel}`);
    }
    assert.equal(health.microphone.state, "running");
    assert.equal(health.system.state, "running");
    assert.deepEqual(
      statuses.map((status) => status.message).filter((message) => !message.includes("started (")),
      ["Microphone monitor started.", "Native system audio connected (no screen share needed)"],
    );
  });

  it("switches system audio to the second output", async () => {
    assert.deepEqual(await callRouter(page, "addSystemCapture", { forcePrompt: true, outputDeviceId: "second" }), { ok: null });
    await pause(500);
    const { sources } = await collect(page, 2000);
    assertNearHz(sources.system.frequency, SECOND_HZ, "system after the switch");
    assertNearHz(sources.microphone.frequency, MIC_HZ, "microphone after the switch");
  });

  it("recovers the microphone when its source goes away, and hears it again once it is back", async () => {
    await installRouterProbe(page);
    const modules = await pulse.pactl("list", "short", "modules");
    const remap = modules.split("\n").find((line) => line.includes("source_name=mic"));
    await pulse.pactl("unload-module", remap.split("\t")[0]);
    await waitFor(
      async () => {
        const { sources } = await readRouterProbe(page);
        return sources.microphone.states.some((state) => state.startsWith("recovering"));
      },
      { timeoutMs: 15000, what: "microphone recovery" },
    );
    await pulse.pactl("load-module", ...MIC_SOURCE.split(" "));
    await pulse.pactl("set-default-source", "mic");
    await page.evaluate(() => window.kestovaAudioRouter.retryFailedSources("microphone"));
    await waitFor(
      async () => {
        const { sources } = await collect(page, 1500);
        return Math.abs(sources.microphone.frequency - MIC_HZ) < MIC_HZ * 0.05 && sources.microphone.blocks > 5;
      },
      { timeoutMs: 30000, what: "the microphone's tone again" },
    );
    assert.equal((await readRouterProbe(page)).health.microphone.state, "running");
  });
});
