// Whether the microphone and the computer's sound can be captured, checked without keeping
// anything open, and the check a capture start runs first. Inside the desktop shell a refused
// microphone is asked for once more after the core has reset the page's stored permission.
import { supplementaryText } from "../strings/supplementaryTexts";
import { t } from "../strings/i18n";
import { errorName, errorText } from "./audioErrors";
import { stopTracks } from "./captureGraph";
import {
  pagePermissionEnvironment,
  type BrowserPermissionState,
  type PermissionEnvironment,
} from "./permissionEnvironment";

export type MicrophoneFailure = "denied" | "not-found" | "unavailable";

export interface MicrophoneCheck {
  granted: boolean;
  state: BrowserPermissionState;
  failure?: MicrophoneFailure;
  error?: string;
}

export interface SystemAudioCheck {
  granted: boolean;
  error?: string;
}

export const MICROPHONE_API_MISSING = "Microphone API is not available in this environment.";
const MICROPHONE_DENIED = "Microphone access denied.";
const TRACE_TAG = "microphone-permission";

function isRefusal(error: unknown): boolean {
  const name = errorName(error);
  return name === "NotAllowedError" || name === "SecurityError";
}

/** Runs `operation`; a refusal is retried once after the core set the page's microphone permission to allow. */
export async function withMicrophoneReset<T>(env: PermissionEnvironment, operation: () => Promise<T>): Promise<T> {
  try {
    return await operation();
  } catch (refusal) {
    if (!isRefusal(refusal)) throw refusal;
    env.trace(TRACE_TAG, "webview-reset-started");
    try {
      await env.invoke("reset_microphone_permission");
    } catch (error) {
      env.trace(TRACE_TAG, `webview-reset-failed ${errorText(error)}`);
      throw refusal;
    }
    env.trace(TRACE_TAG, "webview-reset-completed");
    try {
      const result = await operation();
      env.trace(TRACE_TAG, "retry-succeeded");
      return result;
    } catch (error) {
      env.trace(TRACE_TAG, "retry-failed");
      throw error;
    }
  }
}

function failureOf(error: unknown): MicrophoneFailure {
  const name = errorName(error);
  if (name === "NotAllowedError" || name === "SecurityError") return "denied";
  if (name === "NotFoundError" || name === "OverconstrainedError") return "not-found";
  return "unavailable";
}

export async function checkMicrophone(
  env: PermissionEnvironment = pagePermissionEnvironment(),
): Promise<MicrophoneCheck> {
  const media = env.mediaDevices();
  if (!media?.getUserMedia) {
    return { granted: false, state: "unknown", failure: "unavailable", error: MICROPHONE_API_MISSING };
  }
  const request = () => media.getUserMedia({ audio: true });
  try {
    const stream = await (env.insideShell() ? withMicrophoneReset(env, request) : request());
    stopTracks(stream);
    return { granted: true, state: "granted" };
  } catch (error) {
    const failure = failureOf(error);
    const queried = await env.microphonePermission();
    return {
      granted: false,
      state: queried === "unknown" && failure === "denied" ? "denied" : queried,
      failure,
      error: errorText(error) || MICROPHONE_DENIED,
    };
  }
}

async function checkNativeSystemAudio(env: PermissionEnvironment): Promise<SystemAudioCheck> {
  try {
    await env.invoke("start_system_audio_capture", { outputDeviceId: null });
    await env.invoke("stop_system_audio_capture");
    return { granted: true };
  } catch (error) {
    return { granted: false, error: errorText(error) || t("capture.systemShareFailed") };
  }
}

async function checkDisplayAudio(env: PermissionEnvironment): Promise<SystemAudioCheck> {
  const media = env.mediaDevices();
  if (!media?.getDisplayMedia) return { granted: false, error: t("capture.systemAudioUnsupported") };
  try {
    const stream = await media.getDisplayMedia({
      video: true,
      audio: true,
      preferCurrentTab: true,
      selfBrowserSurface: "include",
      systemAudio: "include",
    } as DisplayMediaStreamOptions);
    const hasAudio = stream.getAudioTracks().length > 0;
    stopTracks(stream);
    return hasAudio ? { granted: true } : { granted: false, error: t("capture.systemAudioNoTrack") };
  } catch (error) {
    const name = errorName(error);
    if (name === "NotAllowedError" || name === "AbortError") {
      return { granted: false, error: t("capture.systemAudioPermissionDenied") };
    }
    return { granted: false, error: errorText(error) || t("capture.systemShareFailed") };
  }
}

/** Inside the shell this briefly opens a real loopback stream, replacing a system capture that runs. */
export function checkSystemAudio(env: PermissionEnvironment = pagePermissionEnvironment()): Promise<SystemAudioCheck> {
  return env.insideShell() ? checkNativeSystemAudio(env) : checkDisplayAudio(env);
}

function deniedText(env: PermissionEnvironment): string {
  if (!env.insideShell()) return t("capture.micDeniedSettings");
  return env.platform() === "linux"
    ? supplementaryText("micDeniedSettingsLinux")
    : t("capture.micDeniedSettingsWindows");
}

export interface CapturePermissionNeeds {
  requireMicrophone?: boolean;
  requireSystemAudio?: boolean;
}

/** Resolves when the capture may start; otherwise rejects with the text to show. */
export async function ensureCapturePermissions(
  { requireMicrophone = true, requireSystemAudio = false }: CapturePermissionNeeds = {},
  env: PermissionEnvironment = pagePermissionEnvironment(),
): Promise<void> {
  if (requireMicrophone) {
    const microphone = await checkMicrophone(env);
    if (!microphone.granted) {
      if (microphone.failure === "not-found") throw new Error(t("capture.micNotFound"));
      if (microphone.failure === "unavailable") throw new Error(t("capture.micUnavailable"));
      throw new Error(deniedText(env));
    }
  }
  if (requireSystemAudio && !(await checkSystemAudio(env)).granted) throw new Error(t("capture.systemAudioRequired"));
}
