import { afterEach, describe, expect, it } from "vitest";
import { isPermissionError } from "./audioErrors";
import { deviceDisplayName, getDefaultAudioDevices, listAudioDevices, normaliseDefaultDevices } from "./audioDevices";
import { installFakeShell } from "./audioRouter.fixture";
import type { HealthSnapshot, SourceHealth } from "./audioTypes";
import { isSilentLongEnough } from "./silenceTest";
import { freshHealth } from "./sourceHealth";

afterEach(() => {
  delete window.kestovaShell;
});

describe("default devices", () => {
  it.each([
    [
      "trims labels, drops a detail equal to the label, keeps ids",
      { input: { id: "a", label: " Mic ", detail: "mic" }, output: { label: "Speakers", detail: " Built-in " } },
      {
        available: true,
        input: { id: "a", label: "Mic", detail: null },
        output: { label: "Speakers", detail: "Built-in" },
      },
    ],
    [
      "an empty label makes the side null",
      { input: { label: "  " }, output: null },
      { available: true, input: null, output: null },
    ],
    [
      "accepts the older name fields",
      { inputName: "USB Mic", outputName: "HDMI" },
      { available: true, input: { label: "USB Mic", detail: null }, output: { label: "HDMI", detail: null } },
    ],
  ])("%s", (_, payload, expected) => {
    expect(normaliseDefaultDevices(payload)).toEqual(expected);
  });

  it("answers outside the shell and when the core fails", async () => {
    expect(await getDefaultAudioDevices()).toEqual({ input: null, output: null });
    expect(await listAudioDevices()).toEqual({ devices: [] });
    const shell = installFakeShell();
    shell.answer("get_default_audio_devices", () => {
      throw "no server";
    });
    shell.answer("list_audio_devices", () => ({
      devices: [{ id: "x", label: "X", detail: null, direction: "capture", isDefault: false, friendlyName: "X" }],
    }));
    expect(await getDefaultAudioDevices()).toEqual({ available: false, input: null, output: null });
    expect((await listAudioDevices()).devices[0].direction).toBe("input");
  });

  it("names a device with its detail in brackets", () => {
    expect(deviceDisplayName({ label: "Speakers", detail: "USB" })).toBe("Speakers (USB)");
    expect(deviceDisplayName({ label: "Speakers", detail: null })).toBe("Speakers");
  });
});

describe("permission errors", () => {
  const named = (name: string) => Object.assign(new Error("x"), { name });
  it.each([
    [named("NotAllowedError"), true],
    [named("SecurityError"), true],
    ["access_denied", true],
    ["Access is denied.", false],
    ["Microphone blocked by policy", true],
    ["麦克风权限未开启", true],
    [new Error("TCC refused"), true],
    [named("NotFoundError"), false],
    ["Output device not found.", false],
  ])("%s → %s", (error, expected) => {
    expect(isPermissionError(error)).toBe(expected);
  });
});

describe("silence test", () => {
  const NOW = 1_000_000;
  const IDLE = 300_000;
  const running = (fields: Partial<SourceHealth> = {}): SourceHealth => ({
    ...freshHealth(),
    state: "running",
    lastPcmAt: NOW - 1000,
    ...fields,
  });
  const health = (microphone: SourceHealth, system: SourceHealth = freshHealth()): HealthSnapshot => ({
    microphone,
    system,
  });
  const base = { now: NOW, idleMs: IDLE, lastTranscriptAt: NOW - IDLE, healthySince: NOW - IDLE, online: true };

  it.each([
    ["quiet and healthy", base, health(running()), true],
    ["offline", { ...base, online: false }, health(running()), false],
    ["not healthy long enough", { ...base, healthySince: NOW - 1000 }, health(running()), false],
    ["no health time", { ...base, healthySince: null }, health(running()), false],
    ["recent text", { ...base, lastTranscriptAt: NOW - 1000 }, health(running()), false],
    ["nothing captured", base, health(freshHealth()), false],
    ["a source recovering", base, health(running(), running({ state: "recovering" })), false],
    ["blocks stopped 15 s ago", base, health(running({ lastPcmAt: NOW - 15000 })), false],
    ["recent signal", base, health(running({ lastSignalAt: NOW - 1000 })), false],
    ["old signal", base, health(running({ lastSignalAt: NOW - IDLE })), true],
  ])("%s", (_, inputs, records, expected) => {
    expect(isSilentLongEnough({ ...inputs, health: records })).toBe(expected);
  });
});
