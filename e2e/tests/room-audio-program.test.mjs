// Room audio in the real program on a private PulseAudio server: the audio onboarding after the
// first sign-in and not after a restart, the toast when a conference device (a null sink and a
// source carrying a Logitech Rally Bar's USB ids) is plugged in, the transcript panel's pickers choosing
// it for the next capture while the system defaults stay, and the text when no microphone is left.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startReferenceService } from "../../ui/test-support/referenceService.mjs";
import { seriousAccessibilityFindings } from "../support/axe.mjs";
import { draft, loadSignedIn, screenshot, testSession, texts } from "../support/appShellScenes.mjs";
import { assertNearHz, callRouter, installRouterProbe, readRouterProbe } from "../support/audioRouterProbe.mjs";
import { startProgram, waitFor } from "../support/program.mjs";
import { startPulseServer } from "../support/pulseServer.mjs";

const MIC_HZ = 440;
const ROOM_HZ = 880;
const NOTE_TITLE = "Board room";
const ROOM_IDS = "device.vendor.id=046d device.product.id=0892";
const MIC_SOURCE = "module-remap-source source_name=mic master=micfeed.monitor rate=48000 channels=1 source_properties=device.description=Microphone";
const ROOM_SINK = ["module-null-sink", "sink_name=rally", "rate=48000", "channels=2", `sink_properties="${ROOM_IDS} device.description='Rally Bar'"`];
const ROOM_SOURCE = [
  "module-remap-source",
  "source_name=rally_mic",
  "master=rally.monitor",
  "rate=48000",
  "channels=1",
  `source_properties="${ROOM_IDS} device.description='Rally Bar Mic'"`,
];
const ROOM_TOAST = "Conference audio device connected. You can switch to it in Settings or when starting capture.";

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * Counts every toast shown from now on, by text, in `window.toastCounts`: a toast that appears,
 * or replaces the one on screen (other parts of the program, such as the update check, toast too).
 */
function countToasts(page) {
  return page.evaluate(() => {
    window.toastObserver?.disconnect();
    window.toastCounts = {};
    let shown = null;
    let shownText = null;
    window.toastObserver = new MutationObserver(() => {
      const node = document.querySelector("[data-testid=toast]");
      const text = node?.textContent ?? null;
      if (node && (node !== shown || text !== shownText)) window.toastCounts[text] = (window.toastCounts[text] ?? 0) + 1;
      shown = node;
      shownText = text;
    });
    window.toastObserver.observe(document.body, { subtree: true, childList: true, characterData: true });
  });
}

const toastCount = (page, message) => page.evaluate((message) => window.toastCounts[message] ?? 0, message);

describe("room audio in the program", () => {
  let pulse;
  let service;
  let program;
  let page;
  let home;
  let env;
  let session;
  const modules = [];

  async function loadModule(args) {
    modules.push((await pulse.pactl("load-module", ...args)).trim());
  }

  async function unloadModules() {
    for (const id of modules.splice(0).reverse()) await pulse.pactl("unload-module", id);
  }

  async function openNote() {
    const row = await page.waitForSelector(`xpath///div[@data-testid="continue-row"][.//span[text()="${NOTE_TITLE}"]]`);
    await (await row.$(".shell-continue-open")).click();
    await page.waitForSelector("[data-testid=transcript-bar], [data-testid=transcript-footer]");
  }

  async function openPicker(direction) {
    if (!(await page.$("[data-testid=transcript-footer]"))) {
      await page.click("[data-testid=record-control-wave]");
      await page.waitForSelector("[data-testid=transcript-footer]");
    }
    await page.click(`[data-testid=device-picker-${direction}-button]`);
    await page.waitForSelector(`[data-testid=device-picker-${direction}] [data-testid=device-list]`);
  }

  before(async () => {
    pulse = await startPulseServer([
      "load-module module-null-sink sink_name=speakers rate=48000 channels=2 sink_properties=device.description=Speakers",
      "load-module module-null-sink sink_name=micfeed rate=48000 channels=2 sink_properties=device.description=Feed",
      `load-module ${MIC_SOURCE}`,
      "set-default-source mic",
      "set-default-sink speakers",
    ]);
    pulse.playTone("micfeed", MIC_HZ);
    service = await startReferenceService({ testHooks: true });
    home = await mkdtemp(join(tmpdir(), "kestova-e2e-room-audio-"));
    env = {
      ...pulse.env,
      HOME: home,
      XDG_DATA_HOME: join(home, "data"),
      XDG_STATE_HOME: join(home, "state"),
      XDG_CONFIG_HOME: join(home, "config"),
      KESTOVA_API_BASE: service.baseUrl,
    };
    program = await startProgram({ env });
    page = await program.ready("main");
    session = await testSession(service.baseUrl, "room-audio-program");
  });

  after(async () => {
    await program?.stop();
    await service?.stop();
    await pulse?.stop();
    if (home) await rm(home, { recursive: true, force: true });
  });

  it("offers the onboarding after the first sign-in and finishes with microphone and computer audio", async () => {
    await loadSignedIn(page, { session, drafts: [draft(session.user.id, NOTE_TITLE, 0, 1)], onboarded: false });
    await countToasts(page);
    await page.waitForSelector("[data-testid=onboarding-dialog]");
    assert.deepEqual(await seriousAccessibilityFindings(page), []);
    await page.click("[data-testid=onboarding-continue]");
    await page.waitForSelector("[data-testid=onboarding-dialog]", { hidden: true, timeout: 15000 });
    await waitFor(() => toastCount(page, "You're all set — audio access is enabled."), {
      timeoutMs: 5000,
      what: `the all-set toast (shown: ${JSON.stringify(await page.evaluate(() => window.toastCounts))})`,
    });
  });

  it("tells once when a conference device is plugged in, and again after it was unplugged", async () => {
    await pause(2500);
    await countToasts(page);
    await loadModule(ROOM_SINK);
    await loadModule(ROOM_SOURCE);
    await waitFor(() => toastCount(page, ROOM_TOAST), { timeoutMs: 10000, what: "the room toast" });
    assert.equal(await page.$eval("[data-testid=toast]", (node) => node.dataset.placement), "center");
    await pause(5000);
    assert.equal(await toastCount(page, ROOM_TOAST), 1);

    await unloadModules();
    await pause(3000);
    await loadModule(ROOM_SINK);
    await loadModule(ROOM_SOURCE);
    await waitFor(async () => (await toastCount(page, ROOM_TOAST)) === 2, { timeoutMs: 10000, what: "the second room toast" });
    await pause(4500);
    assert.equal(await toastCount(page, ROOM_TOAST), 2);
  });

  it("names the web view's microphones as the core names its sources", async () => {
    const { core, heard } = await page.evaluate(async () => {
      const list = await window.kestovaShell.invoke("list_audio_devices");
      const media = await navigator.mediaDevices.enumerateDevices();
      return {
        core: list.devices.filter((device) => device.direction === "input").map((device) => device.friendlyName),
        heard: media.filter((device) => device.kind === "audioinput" && device.deviceId !== "default").map((device) => device.label),
      };
    });
    assert.deepEqual([...heard].sort(), [...core].sort());
  });

  it("chooses the room device in the transcript panel's pickers; the next capture records from it and the defaults stay", async () => {
    const defaultsBefore = [await pulse.pactl("get-default-sink"), await pulse.pactl("get-default-source")];
    await openNote();
    await openPicker("input");
    assert.deepEqual(await texts(page, "[data-testid=device-picker-input] [data-testid=device-row]"), [
      "Auto",
      "Microphone · default",
      "Logitech Rally Bar",
    ]);
    assert.equal(
      await page.$eval("[data-testid=device-picker-input] [data-testid=device-list-status]", (node) => node.textContent),
      "Using system default: Microphone",
    );
    assert.deepEqual(await seriousAccessibilityFindings(page), []);
    await screenshot(page, "room-audio-pickers-en");
    await page.click('[data-testid=device-picker-input] [data-testid=device-row][data-device-id=rally_mic]');
    await page.waitForSelector("[data-testid=device-picker-input] [data-testid=device-list]", { hidden: true });
    await openPicker("output");
    await page.click('[data-testid=device-picker-output] [data-testid=device-row][data-device-id=rally]');
    await openPicker("input");
    assert.equal(
      await page.$eval("[data-testid=device-picker-input] [data-testid=device-list-status]", (node) => node.textContent),
      "Using: Logitech Rally Bar",
    );
    await page.click("[data-testid=title-bar]");
    await page.waitForSelector("[data-testid=device-picker-input] [data-testid=device-list]", { hidden: true });

    const route = await page.evaluate(() => window.kestovaCaptureRoutes.resolve());
    assert.equal(route.source, "manual");
    assert.equal(route.outputDeviceId, "rally");
    assert.equal(route.fallbackSources, undefined);
    const label = await page.evaluate(
      async (id) => (await navigator.mediaDevices.enumerateDevices()).find((device) => device.deviceId === id)?.label,
      route.inputDeviceId,
    );
    assert.equal(label, "Rally Bar Mic");

    pulse.playTone("rally", ROOM_HZ);
    await pause(1000);
    const started = await callRouter(page, "start", {
      captureMicrophone: true,
      captureSystem: true,
      inputDeviceId: route.inputDeviceId,
      outputDeviceId: route.outputDeviceId,
    });
    assert.deepEqual(started, { ok: { micStarted: true, systemStarted: true, warnings: [] } });
    await pause(1500);
    await installRouterProbe(page);
    await pause(2500);
    const { sources } = await readRouterProbe(page);
    assertNearHz(sources.microphone.frequency, ROOM_HZ, "microphone");
    assertNearHz(sources.system.frequency, ROOM_HZ, "system");
    await openPicker("input");
    assert.ok(
      Number(await page.$eval("[data-testid=device-picker-input] [data-testid=device-list-level]", (node) => node.getAttribute("aria-valuenow"))) > 0,
      "the picker's level bar moves",
    );
    await callRouter(page, "stop");
    assert.deepEqual([await pulse.pactl("get-default-sink"), await pulse.pactl("get-default-source")], defaultsBefore);
  });

  async function setLocale(locale) {
    await page.evaluate((locale) => {
      const key = "kestova-penvale-settings-v1";
      const record = JSON.parse(localStorage.getItem(key));
      localStorage.setItem(key, JSON.stringify({ ...record, settings: { ...record.settings, uiLocale: locale } }));
    }, locale);
  }

  it("shows the pickers in Chinese", async () => {
    await setLocale("zh");
    await page.reload();
    await page.waitForSelector("[data-testid=main-layout]");
    await openNote();
    await openPicker("output");
    assert.equal(
      await page.$eval("[data-testid=device-picker-output] [data-testid=device-list] h3", (node) => node.textContent),
      "输出设备",
    );
    assert.deepEqual(await seriousAccessibilityFindings(page), []);
    await screenshot(page, "room-audio-pickers-zh");
    await setLocale("en");
  });

  it("does not offer the onboarding again after a restart with the same profile", async () => {
    page.evaluate(() => window.kestovaShell.invoke("quit_app_completely")).catch(() => {});
    await program.exit;
    await program.stop();
    program = await startProgram({ env });
    page = await program.ready("main");
    await page.waitForSelector("[data-testid=main-layout]", { timeout: 30000 });
    await pause(1500);
    assert.equal(await page.$("[data-testid=onboarding-dialog]"), null);
  });

  it("says that no microphone was found when no source but monitors is left", async () => {
    await unloadModules();
    const list = (await pulse.pactl("list", "short", "modules")).split("\n");
    const mic = list.find((line) => line.includes("source_name=mic "));
    await pulse.pactl("unload-module", mic.split("\t")[0]);
    await waitFor(
      async () =>
        !(await page.evaluate(async () => (await window.kestovaShell.invoke("list_audio_devices")).devices.some((d) => d.direction === "input"))),
      { timeoutMs: 10000, what: "the inputs to go" },
    );
    const failure = await page.evaluate(() =>
      window.kestovaPermissionChecks.ensureCapturePermissions({ requireMicrophone: true }).then(
        () => null,
        (error) => error.message,
      ),
    );
    assert.equal(failure, "No microphone found. Connect a microphone (or a headset with a mic), then try again.");
  });
});
