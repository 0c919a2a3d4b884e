// The watchers of a running recording: the network watcher with its toasts and the silence
// watchdog. Started when capturing begins; stopped by pause, stop, reset and a failed start.
import { t } from "../strings/i18n";
import type { CaptureContext } from "./captureContext";
import { startNetworkWatcher } from "./networkWatcher";
import { CONNECTION_TOAST_MS } from "./recordingCallbacks";
import { startSilenceWatchdog } from "./silenceWatchdog";

export interface RecordingWatchers {
  start(): void;
  stopNetwork(): void;
  stopSilence(): void;
}

export function createRecordingWatchers(ctx: CaptureContext, stopForSilence: () => void): RecordingWatchers {
  const { deps, marks } = ctx;
  let stopNetwork: (() => void) | null = null;
  let stopSilence: (() => void) | null = null;
  let stopping = false;

  function onNetworkChange(online: boolean): void {
    const center = { placement: "center" as const, durationMs: CONNECTION_TOAST_MS };
    if (online) {
      marks.networkToastShown = false;
      deps.toast(t("capture.networkOnlineRestored"), center);
      return;
    }
    marks.healthySince = deps.now();
    marks.networkToastShown = true;
    marks.lastNetworkToastAt = deps.now();
    ctx.set({ transcriptStatus: t("transcriptEngine.kestovaDisconnectedNetwork") });
    deps.toast(t("capture.networkOfflineDuringCapture"), center);
  }

  const watchers: RecordingWatchers = {
    start() {
      watchers.stopNetwork();
      watchers.stopSilence();
      stopping = false;
      marks.healthySince = deps.now();
      marks.lastSpeechAt = deps.now();
      stopNetwork = startNetworkWatcher(deps.network, onNetworkChange);
      stopSilence = startSilenceWatchdog({
        marks,
        watching: () => !stopping && ctx.state().status === "capturing",
        online: deps.network.online,
        transcriptionConnected: () => deps.transcription.isTransportConnected(),
        health: () => deps.router.getHealth(),
        now: deps.now,
        stopForSilence() {
          stopping = true;
          stopForSilence();
        },
      });
    },
    stopNetwork() {
      stopNetwork?.();
      stopNetwork = null;
    },
    stopSilence() {
      stopSilence?.();
      stopSilence = null;
    },
  };
  return watchers;
}
