// Opening the microphone through the web view's media capture, with the system default as
// the fallback for a requested device that is gone.
import { abortError, errorName, MICROPHONE_REQUEST_CANCELLED } from "./audioErrors";
import { stopTracks } from "./captureGraph";
import { checkSession, type RouterCore } from "./routerCore";
import { runStreamSource } from "./streamSource";

export const MICROPHONE_STARTED = "Microphone monitor started.";

function microphoneConstraints(deviceId: string | null): MediaStreamConstraints {
  return {
    audio: {
      echoCancellation: true,
      noiseSuppression: false,
      autoGainControl: true,
      ...(deviceId ? { deviceId: { exact: deviceId } } : {}),
    },
  };
}

async function requestStream(core: RouterCore, deviceId: string | null, session: number): Promise<MediaStream> {
  const media = core.platform.mediaDevices();
  if (!media?.getUserMedia) throw new Error("Microphone capture is not available here.");
  try {
    return await media.getUserMedia(microphoneConstraints(deviceId));
  } catch (error) {
    const missing = errorName(error) === "NotFoundError" || errorName(error) === "OverconstrainedError";
    if (!deviceId || !missing) throw error;
    checkSession(core, session);
    const stream = await media.getUserMedia(microphoneConstraints(null));
    core.fields.route.microphone = null;
    core.fields.usedDefaultFallback = true;
    core.trace("microphone-routing", "system-default-fallback");
    return stream;
  }
}

export async function openMicrophone(
  core: RouterCore,
  deviceId: string | null,
  session: number,
  generation: number,
): Promise<void> {
  const { fields } = core;
  const stream = await requestStream(core, deviceId, session);
  const current = () => fields.generations.microphone === generation;
  if (fields.session !== session || !current() || !fields.enabled.microphone) {
    stopTracks(stream);
    throw abortError(MICROPHONE_REQUEST_CANCELLED);
  }
  await runStreamSource(core, "microphone", stream, session, generation);
  core.emitStatus("microphone", MICROPHONE_STARTED);
}
