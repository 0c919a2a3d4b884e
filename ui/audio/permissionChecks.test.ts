import { describe, expect, it, vi } from "vitest";
import { checkMicrophone, checkSystemAudio, ensureCapturePermissions } from "./permissionChecks";
import type { PermissionEnvironment } from "./permissionEnvironment";
import { openSettingsPage } from "./settingsPages";

function refusal(name: string, message = ""): Error {
  const error = new Error(message);
  error.name = name;
  return error;
}

function stream(kinds: string[] = ["audio"]) {
  const tracks = kinds.map((kind) => ({ kind, stop: vi.fn(), onended: null }));
  return {
    tracks,
    value: {
      getTracks: () => tracks,
      getAudioTracks: () => tracks.filter((t) => t.kind === "audio"),
    } as unknown as MediaStream,
  };
}

interface Setup {
  answers?: Array<MediaStream | Error>;
  display?: MediaStream | Error;
  insideShell?: boolean;
  platform?: string;
  permission?: PermissionState | "unknown";
  commands?: Record<string, () => unknown>;
  noMedia?: boolean;
  opener?: (url: string) => Promise<void>;
  windows?: boolean;
}

function environment(setup: Setup) {
  const answers = [...(setup.answers ?? [])];
  const traces: string[] = [];
  const invoked: string[] = [];
  const opened: string[] = [];
  const getUserMedia = vi.fn(async () => {
    const answer = answers.shift() ?? refusal("NotFoundError");
    if (answer instanceof Error) throw answer;
    return answer;
  });
  const getDisplayMedia = vi.fn(async () => {
    if (setup.display instanceof Error) throw setup.display;
    return setup.display as MediaStream;
  });
  const env: PermissionEnvironment = {
    mediaDevices: () =>
      setup.noMedia
        ? undefined
        : ({ getUserMedia, getDisplayMedia: setup.display ? getDisplayMedia : undefined } as unknown as MediaDevices),
    microphonePermission: async () => setup.permission ?? "unknown",
    insideShell: () => setup.insideShell ?? true,
    platform: () => setup.platform ?? "linux",
    invoke: async (command) => {
      invoked.push(command);
      const handler = setup.commands?.[command];
      return handler ? handler() : null;
    },
    openUrl: setup.opener,
    openWindow: (url) => {
      opened.push(url);
      return setup.windows ?? false;
    },
    trace: (tag, text) => traces.push(`${tag} ${text}`),
  };
  return { env, traces, invoked, opened, getUserMedia };
}

const failing = (text: string) => () => {
  throw text;
};

describe("microphone check", () => {
  it("stops every track of a granted request", async () => {
    const granted = stream();
    const { env } = environment({ answers: [granted.value] });
    expect(await checkMicrophone(env)).toEqual({ granted: true, state: "granted" });
    expect(granted.tracks[0].stop).toHaveBeenCalled();
  });

  it("retries a stored refusal once after the core reset the permission, with its trace lines", async () => {
    const { env, traces, invoked } = environment({ answers: [refusal("NotAllowedError"), stream().value] });
    expect(await checkMicrophone(env)).toEqual({ granted: true, state: "granted" });
    expect(invoked).toEqual(["reset_microphone_permission"]);
    expect(traces).toEqual([
      "microphone-permission webview-reset-started",
      "microphone-permission webview-reset-completed",
      "microphone-permission retry-succeeded",
    ]);
  });

  it("passes the first refusal on when the reset fails", async () => {
    const { env, traces } = environment({
      answers: [refusal("NotAllowedError", "Permission denied")],
      commands: { reset_microphone_permission: failing("Microphone recovery is restricted to app pages.") },
    });
    expect(await checkMicrophone(env)).toEqual({
      granted: false,
      state: "denied",
      failure: "denied",
      error: "Permission denied",
    });
    expect(traces).toEqual([
      "microphone-permission webview-reset-started",
      "microphone-permission webview-reset-failed Microphone recovery is restricted to app pages.",
    ]);
  });

  it("reports a second refusal as retry-failed", async () => {
    const { env, traces } = environment({
      answers: [refusal("NotAllowedError"), refusal("NotAllowedError")],
      permission: "prompt",
    });
    expect(await checkMicrophone(env)).toEqual({
      granted: false,
      state: "prompt",
      failure: "denied",
      error: "Microphone access denied.",
    });
    expect(traces.at(-1)).toBe("microphone-permission retry-failed");
  });

  it.each([
    ["SecurityError", "denied", "denied"],
    ["NotFoundError", "not-found", "unknown"],
    ["OverconstrainedError", "not-found", "unknown"],
    ["NotReadableError", "unavailable", "unknown"],
    ["NotAllowedError", "denied", "denied"],
  ])("outside the shell a %s is not retried and counts as %s", async (name, failure, state) => {
    const { env, invoked, getUserMedia } = environment({ answers: [refusal(name, "why")], insideShell: false });
    expect(await checkMicrophone(env)).toEqual({ granted: false, state, failure, error: "why" });
    expect(invoked).toEqual([]);
    expect(getUserMedia).toHaveBeenCalledTimes(1);
  });

  it("without media capture the check says so", async () => {
    const { env } = environment({ noMedia: true });
    expect(await checkMicrophone(env)).toEqual({
      granted: false,
      state: "unknown",
      failure: "unavailable",
      error: "Microphone API is not available in this environment.",
    });
  });
});

describe("system audio check", () => {
  it("inside the shell opens and closes a loopback stream on the default output", async () => {
    const { env, invoked } = environment({});
    expect(await checkSystemAudio(env)).toEqual({ granted: true });
    expect(invoked).toEqual(["start_system_audio_capture", "stop_system_audio_capture"]);
    const failed = environment({ commands: { start_system_audio_capture: failing("") } });
    expect(await checkSystemAudio(failed.env)).toEqual({ granted: false, error: "Could not share system audio" });
  });

  it.each([
    [stream(["video", "audio"]).value, { granted: true }],
    [
      stream(["video"]).value,
      { granted: false, error: 'No audio was shared. Choose "Entire Screen" and enable "Share system audio".' },
    ],
    [refusal("AbortError"), { granted: false, error: "System audio sharing was cancelled or not allowed." }],
    [refusal("NotReadableError", "busy"), { granted: false, error: "busy" }],
  ])("in a browser, a screen share %# gives %j", async (display, expected) => {
    const { env } = environment({ insideShell: false, display });
    expect(await checkSystemAudio(env)).toEqual(expected);
  });
});

describe("ensuring capture permissions", () => {
  it.each([
    [
      "no microphone",
      { answers: [refusal("NotFoundError")] },
      "No microphone found. Connect a microphone (or a headset with a mic), then try again.",
    ],
    [
      "a busy microphone",
      { answers: [refusal("NotReadableError")] },
      "The microphone can't be used right now. Close other apps that may be using it, or pick another input device, then try again.",
    ],
    [
      "a refusal in a browser",
      { insideShell: false, answers: [refusal("NotAllowedError")] },
      "Microphone access is blocked. Enable Kestova Penvale under Settings → Privacy → Microphone, then try again.",
    ],
    [
      "a refusal in the Windows shell",
      { platform: "windows", answers: [refusal("NotAllowedError"), refusal("NotAllowedError")] },
      /^Microphone access is still blocked after retrying\. In Windows Settings/,
    ],
    [
      "a refusal in the Linux shell",
      { answers: [refusal("NotAllowedError"), refusal("NotAllowedError")] },
      /^Microphone access is still blocked after retrying\. In your desktop's Sound settings/,
    ],
  ])("fails for %s", async (_, setup: Setup, text) => {
    const { env } = environment(setup);
    await expect(ensureCapturePermissions({}, env)).rejects.toThrow(text);
  });

  it("skips the microphone when it is not wanted and checks system audio only when asked", async () => {
    const { env, getUserMedia } = environment({ insideShell: false, display: refusal("NotAllowedError") });
    await expect(ensureCapturePermissions({ requireMicrophone: false }, env)).resolves.toBeUndefined();
    expect(getUserMedia).not.toHaveBeenCalled();
    await expect(ensureCapturePermissions({ requireMicrophone: false, requireSystemAudio: true }, env)).rejects.toThrow(
      "Computer audio is required for this recording. Share system audio, then try again.",
    );
  });
});

describe("opening settings pages", () => {
  it("uses the core's command inside the shell", async () => {
    const { env, invoked } = environment({});
    expect(await openSettingsPage("screen-capture", env)).toEqual({ opened: true });
    expect(invoked).toEqual(["open_screen_capture_settings"]);
  });

  it("on Windows falls back to the page's address through the shell's opener", async () => {
    const urls: string[] = [];
    const { env } = environment({
      platform: "windows",
      commands: { open_microphone_settings: failing("Unable to open Windows microphone privacy settings.") },
      opener: async (url) => void urls.push(url),
    });
    expect(await openSettingsPage("microphone", env)).toEqual({ opened: true });
    expect(urls).toEqual(["ms-settings:privacy-microphone"]);
  });

  it("on Linux reports the command's failure, having no address to try", async () => {
    const opener = vi.fn(async () => {});
    const { env, opened } = environment({ commands: { open_sound_settings: failing("") }, opener });
    expect(await openSettingsPage("sound", env)).toEqual({ opened: false, error: "Failed to open sound settings." });
    expect(opener).not.toHaveBeenCalled();
    expect(opened).toEqual([]);
  });

  it("outside the shell without an address gives the device text", async () => {
    const { env } = environment({ insideShell: false });
    expect(await openSettingsPage("microphone", env)).toEqual({
      opened: false,
      error: "Unable to open system settings on this device.",
    });
  });
});
