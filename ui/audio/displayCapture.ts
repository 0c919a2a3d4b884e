// System audio in a plain browser: the audio track of a screen share.
import { t } from "../strings/i18n";
import { errorName, errorText } from "./audioErrors";
import { stopTracks } from "./captureGraph";
import type { RouterCore } from "./routerCore";
import { runStreamSource } from "./streamSource";

const DISPLAY_CONSTRAINTS = {
  video: true,
  audio: true,
  preferCurrentTab: true,
  selfBrowserSurface: "include",
  systemAudio: "include",
} as DisplayMediaStreamOptions;

async function requestDisplayStream(media: MediaDevices): Promise<MediaStream> {
  try {
    return await media.getDisplayMedia(DISPLAY_CONSTRAINTS);
  } catch (error) {
    const name = errorName(error);
    if (name === "NotAllowedError" || name === "AbortError") {
      // Named as a refusal, so that it counts as a refused permission and is not retried.
      throw Object.assign(new Error(t("capture.systemAudioPermissionDenied"), { cause: error }), {
        name: "NotAllowedError",
      });
    }
    throw new Error(errorText(error) || t("capture.systemShareFailed"), { cause: error });
  }
}

export async function openDisplayAudio(core: RouterCore, session: number, generation: number): Promise<void> {
  const media = core.platform.mediaDevices();
  if (!media?.getDisplayMedia) throw new Error(t("capture.systemAudioUnsupported"));
  core.emitStatus("system", t("capture.chooseScreenShare"));
  const stream = await requestDisplayStream(media);
  for (const track of stream.getVideoTracks()) track.enabled = false;
  if (stream.getAudioTracks().length === 0) {
    stopTracks(stream);
    throw new Error(t("capture.systemAudioNoTrack"));
  }
  await runStreamSource(core, "system", stream, session, generation);
  core.emitStatus("system", t("capture.systemOn"));
}
