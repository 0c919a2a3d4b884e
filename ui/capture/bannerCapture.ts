// The recording as the audio banner reads it: capturing while a recording is in progress, the
// error while the controller is in its error state.
import type { BannerCapture } from "../audio/audioBanner";
import { isRecordingInProgress, type CaptureState } from "./captureState";

export function bannerCapture(state: Pick<CaptureState, "status" | "captureError">): BannerCapture {
  if (state.status === "error") return { status: "error", error: state.captureError };
  return { status: isRecordingInProgress(state) ? "capturing" : "idle", error: null };
}
