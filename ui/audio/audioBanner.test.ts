import { describe, expect, it, vi } from "vitest";
import { perSource, type HealthSnapshot, type SourceState } from "./audioTypes";
import { bannerLines, createBannerActions, type BannerCapture, type BannerLine } from "./audioBanner";
import { freshHealth } from "./sourceHealth";

function health(states: Partial<Record<"microphone" | "system", SourceState>>): HealthSnapshot {
  return perSource((source) => ({ ...freshHealth(), state: states[source] ?? "running" }));
}

const capturing: BannerCapture = { status: "capturing", error: null };

describe("audio banner lines", () => {
  it.each([
    ["nothing wrong", capturing, {}, []],
    ["not capturing", { status: "idle", error: null }, { microphone: "failed" }, []],
    [
      "a recovering microphone",
      capturing,
      { microphone: "recovering" },
      [["microphone", "Reconnecting Capture microphone… This audio may be missing during recovery.", false, false]],
    ],
    [
      "a blocked and a failed source",
      capturing,
      { microphone: "failed", system: "blocked" },
      [
        ["microphone", "Capture microphone is unavailable. This part of the recording may be missing.", true, false],
        ["system", "Capture all computer audio is unavailable. This part of the recording may be missing.", true, true],
      ],
    ],
    [
      "a capture that failed on a refused microphone",
      {
        status: "error",
        error:
          "Microphone access is blocked. Enable Kestova Penvale under Settings → Privacy → Microphone, then try again.",
      },
      { microphone: "disabled", system: "disabled" },
      [["microphone", "Capture microphone is unavailable. This part of the recording may be missing.", true, true]],
    ],
    [
      "a capture that failed for another reason",
      {
        status: "error",
        error: "No microphone found. Connect a microphone (or a headset with a mic), then try again.",
      },
      { microphone: "disabled" },
      [],
    ],
  ] as const)("%s", (_, capture, states, expected) => {
    const lines = bannerLines(capture as BannerCapture, health(states));
    expect(lines.map((line) => [line.source, line.text, line.retry, line.checkPermissions])).toEqual(expected);
  });
});

function actions(options: {
  granted?: boolean;
  status?: BannerCapture["status"];
  opened?: boolean;
  restart?: boolean;
}) {
  let session = 1;
  const announced: string[] = [];
  const retrySource = vi.fn();
  const restartCapture = vi.fn(async () => {});
  const openSettingsPage = vi.fn(async () => ({ opened: options.opened ?? true }));
  const checkMicrophone = vi.fn(async () => {
    return { granted: options.granted ?? true, state: "granted" as const };
  });
  const bannerActions = createBannerActions({
    checkMicrophone,
    openSettingsPage,
    routerSession: () => session,
    retrySource,
    capture: () => ({ status: options.status ?? "capturing", error: null }),
    capturedNoteId: () => "note-1",
    restartCapture: options.restart === false ? undefined : restartCapture,
    announce: (key) => void announced.push(key),
  });
  return {
    bannerActions,
    announced,
    retrySource,
    restartCapture,
    openSettingsPage,
    checkMicrophone,
    bump: () => (session += 1),
  };
}

const blockedMic: BannerLine = {
  source: "microphone",
  state: "blocked",
  text: "",
  retry: true,
  checkPermissions: true,
};
const failedSystem: BannerLine = { source: "system", state: "failed", text: "", retry: true, checkPermissions: false };

describe("audio banner actions", () => {
  it("checks a blocked microphone first and tells when it is still refused", async () => {
    const { bannerActions, announced, retrySource } = actions({ granted: false });
    await bannerActions.retry(blockedMic);
    expect(announced).toEqual(["capture.audioPermissionBlocked"]);
    expect(retrySource).not.toHaveBeenCalled();
  });

  it("retries a failed source through the router, or restarts a capture in error", async () => {
    const running = actions({});
    await running.bannerActions.retry(failedSystem);
    expect(running.checkMicrophone).not.toHaveBeenCalled();
    expect(running.retrySource).toHaveBeenCalledWith("system");
    const failed = actions({ status: "error" });
    await failed.bannerActions.retry(blockedMic);
    expect(failed.restartCapture).toHaveBeenCalledWith("note-1");
    expect(failed.retrySource).not.toHaveBeenCalled();
  });

  it("does nothing when the router started another session meanwhile, and runs one retry at a time", async () => {
    const { bannerActions, retrySource, checkMicrophone, bump } = actions({});
    checkMicrophone.mockImplementationOnce(async () => {
      bump();
      return { granted: true, state: "granted" };
    });
    await bannerActions.retry(blockedMic);
    expect(retrySource).not.toHaveBeenCalled();
    await Promise.all([bannerActions.retry(blockedMic), bannerActions.retry(blockedMic)]);
    expect(retrySource).toHaveBeenCalledTimes(1);
  });

  it.each([
    [blockedMic, true, "microphone", []],
    [failedSystem, true, "screen-capture", []],
    [failedSystem, false, "screen-capture", ["capture.openAudioSettingsFailed"]],
  ])("checking permissions of %j opens the right page", async (line, opened, page, announced) => {
    const banner = actions({ opened });
    await banner.bannerActions.checkPermissions(line);
    expect(banner.openSettingsPage).toHaveBeenCalledWith(page);
    expect(banner.announced).toEqual(announced);
  });
});
