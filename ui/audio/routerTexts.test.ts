// What the router says, in both interface languages: status lines, start failures and the
// screen-share refusals of a plain browser.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setLocale, t, type Locale } from "../strings/i18n";
import { createAudioRouter, type AudioRouter } from "./audioRouter";
import {
  endRouterTest,
  fakePlatform,
  FakeStream,
  FakeTrack,
  installFakeShell,
  nameError,
  type FakePlatform,
} from "./audioRouter.fixture";
import type { StatusEvent } from "./audioTypes";
import { MICROPHONE_STARTED } from "./microphoneCapture";

let fake: FakePlatform;
let router: AudioRouter;
let statuses: StatusEvent[];

function makeRouter(platform = fake.platform): AudioRouter {
  const made = createAudioRouter({ platform, trace: () => {}, random: () => 0.25 });
  statuses = [];
  made.onStatus((event) => statuses.push(event));
  return made;
}

beforeEach(() => {
  vi.useFakeTimers();
  fake = fakePlatform();
  router = makeRouter();
});

afterEach(() => endRouterTest(router));

const LOCALES: Locale[] = ["en", "zh"];

describe.each(LOCALES)("texts in %s", (locale) => {
  beforeEach(() => setLocale(locale));

  it("reports the sources it connected inside the desktop shell", async () => {
    installFakeShell();
    await router.start({ captureMicrophone: true, captureSystem: true });
    expect(statuses.map((status) => status.message)).toEqual([
      MICROPHONE_STARTED,
      t("capture.systemOnNative", {}, locale),
    ]);
    expect(statuses[1].message).toBe(
      locale === "en" ? "Native system audio connected (no screen share needed)" : "原生系统音频已连接（无需共享屏幕）",
    );
  });

  it("fails a start without sources with the table's sentence", async () => {
    await expect(router.start({ captureMicrophone: false, captureSystem: false })).rejects.toThrow(
      locale === "en"
        ? "Turn on microphone or system audio capture to start recording."
        : "请开启麦克风或系统音频采集后再开始录音。",
    );
  });

  it("maps native system statuses to display texts and keeps the raw text", async () => {
    const shell = installFakeShell();
    await router.start({ captureMicrophone: false, captureSystem: true });
    const cases: Array<[string, string]> = [
      ["SYSTEM_AUDIO_SILENT", "capture.systemAudioSilentTap"],
      ["permission_audio_only", "capture.systemAudioCoreTapPermission"],
      ["permission_stale", "capture.systemAudioNativePermissionStale"],
      ["PulseAudio monitor source opened", ""],
    ];
    for (const [raw, key] of cases) {
      await router.addSystemCapture({ forcePrompt: true });
      const generation = router.getHealth().system.generation;
      statuses.length = 0;
      shell.fire("audio-capture-status", {
        source: "system",
        message: raw,
        capture_generation: generation,
        state: "running",
      });
      expect(statuses).toEqual([{ source: "system", message: key ? t(key, {}, locale) : raw, rawMessage: raw }]);
    }
  });

  it("explains each way a screen share can fail in a plain browser", async () => {
    const cases: Array<[string, () => void, string]> = [
      [
        "refused",
        () => fake.media.queueDisplayMedia(() => Promise.reject(nameError("NotAllowedError"))),
        "capture.systemAudioPermissionDenied",
      ],
      [
        "dismissed",
        () => fake.media.queueDisplayMedia(() => Promise.reject(nameError("AbortError"))),
        "capture.systemAudioPermissionDenied",
      ],
      [
        "shared without sound",
        () => fake.media.queueDisplayMedia(async () => new FakeStream([new FakeTrack("video")])),
        "capture.systemAudioNoTrack",
      ],
      [
        "failed silently",
        () => fake.media.queueDisplayMedia(() => Promise.reject(nameError("NotReadableError", ""))),
        "capture.systemShareFailed",
      ],
    ];
    for (const [, arrange, key] of cases) {
      arrange();
      statuses.length = 0;
      await expect(router.start({ captureMicrophone: false, captureSystem: true })).rejects.toThrow(t(key, {}, locale));
      expect(statuses.map((status) => status.message)).toEqual([t("capture.chooseScreenShare", {}, locale)]);
      expect(fake.media.liveTracks()).toEqual([]);
      expect(router.getHealth().system.state).toBe(
        key === "capture.systemAudioPermissionDenied" ? "blocked" : "failed",
      );
    }
  });

  it("says when a plain browser cannot share system audio at all", async () => {
    fake.media.getDisplayMedia = undefined;
    await expect(router.start({ captureMicrophone: false, captureSystem: true })).rejects.toThrow(
      t("capture.systemAudioUnsupported", {}, locale),
    );
  });
});

describe("system audio in a plain browser", () => {
  it("captures the shared tab's audio track with the video switched off", async () => {
    const blocks: Array<[number, string]> = [];
    router.onPcmData((samples, rate, source) => blocks.push([samples.length, `${source}@${rate}`]));
    const platform = fakePlatform({ contextRate: 44100 });
    router = makeRouter(platform.platform);
    router.onPcmData((samples, rate, source) => blocks.push([samples.length, `${source}@${rate}`]));
    await router.start({ captureMicrophone: false, captureSystem: true });
    const [video] = platform.media.streams[0].getVideoTracks();
    expect(video.enabled).toBe(false);
    expect(platform.media.displayRequests[0]).toMatchObject({ video: true, audio: true, systemAudio: "include" });
    platform.openContext()!.feed(new Float32Array(4096).fill(0.1));
    expect(blocks).toEqual([[4096, "system@44100"]]);
    expect(router.getSystemSampleRate()).toBe(44100);
    expect(statuses.at(-1)?.message).toBe("Computer audio monitoring on");
  });
});
