// The capture bar of a note: the audio banner while its capture runs and, inside the desktop
// shell, the pickers of the microphone and the output to capture.
import { useEffect, useMemo } from "react";
import { useStore } from "zustand";
import { isInsideDesktopShell } from "../../shell/bridge";
import type { BannerCapture } from "../audioBanner";
import { startCaptureDeviceRefresh } from "../captureDeviceCatalogue";
import { routerViewStore, startRouterView } from "../routerView";
import { windowAudioRouter } from "../windowAudioRouter";
import { windowBannerActions } from "../windowBannerActions";
import { AudioBanner } from "./AudioBanner";
import { DevicePicker } from "./DevicePicker";

export interface CaptureBarProps {
  /** The capture's status; by default the router's: capturing while it has sources to capture. */
  capture?: BannerCapture;
  restartCapture?: (noteId: string) => Promise<void>;
}

export function CaptureBar({ capture, restartCapture }: CaptureBarProps) {
  const insideShell = isInsideDesktopShell();
  useEffect(() => startRouterView(windowAudioRouter()), []);
  useEffect(() => (insideShell ? startCaptureDeviceRefresh() : undefined), [insideShell]);
  const routerCapturing = useStore(routerViewStore, (state) => state.capturing);
  const status = capture?.status ?? (routerCapturing ? "capturing" : "idle");
  const error = capture?.error ?? null;
  const actions = useMemo(
    () => windowBannerActions({ capture: () => ({ status, error }), restartCapture }),
    [status, error, restartCapture],
  );
  return (
    <section className="audio-capture-bar" data-testid="capture-bar">
      <AudioBanner capture={{ status, error }} actions={actions} />
      {insideShell && (
        <div className="audio-picker-row-group">
          <DevicePicker direction="input" />
          <DevicePicker direction="output" />
        </div>
      )}
    </section>
  );
}
