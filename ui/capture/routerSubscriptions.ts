// The controller's listeners on the window's audio router and on the capture settings, made once
// per window: health, levels and system status texts reach the recording state; switching
// sources in the settings while recording changes what the router captures.
import { AUDIO_SOURCES, type HealthSnapshot, type LevelEvent, type StatusEvent } from "../audio/audioTypes";
import type { NoteSettings } from "../notes/noteSettings";
import { t } from "../strings/i18n";
import { supplementaryText } from "../strings/supplementaryTexts";
import { isRecordingInProgress } from "./captureState";
import type { ControllerParts } from "./controllerParts";
import { createLevelPace, type LevelPace } from "./levelPace";
import { routerStatusEffect } from "./statusTextRules";

export const SYSTEM_LEVEL_KEEP = 0.75;

function onHealth(parts: ControllerParts, health: HealthSnapshot): void {
  const { ctx } = parts;
  ctx.set({ audioHealth: health, systemAudioActive: health.system.state === "running" });
  if (AUDIO_SOURCES.some((source) => !["disabled", "running"].includes(health[source].state))) {
    ctx.marks.healthySince = ctx.deps.now();
  }
}

function onLevel(pace: LevelPace, { source, level }: LevelEvent): void {
  if (source === "microphone") pace.offer({ micLevel: level });
  else pace.offer({ systemLevel: SYSTEM_LEVEL_KEEP * pace.current().systemLevel + (1 - SYSTEM_LEVEL_KEEP) * level });
}

function levelPaceOf(parts: () => ControllerParts): LevelPace {
  return createLevelPace({
    now: () => parts().ctx.deps.now(),
    stored: () => parts().ctx.state(),
    write: (change) => parts().ctx.set(change),
    accepts: () => isRecordingInProgress(parts().ctx.state()),
  });
}

function onStatus(parts: ControllerParts, { source, message, rawMessage }: StatusEvent): void {
  if (source !== "system") return;
  const { ctx } = parts;
  const effect = routerStatusEffect(rawMessage || message, (text) => supplementaryText("systemStatusLine", { text }));
  if (effect.kind === "system-started") ctx.set({ systemAudioActive: true, captureError: null, captureMessage: null });
  else if (effect.kind === "system-silent")
    ctx.set({ systemAudioActive: true, captureError: null, captureMessage: effect.message });
  else if (effect.kind === "error") ctx.set({ captureError: effect.error, systemAudioActive: false });
  else ctx.set({ captureMessage: effect.message });
}

function onSettings(parts: ControllerParts, settings: NoteSettings, before: NoteSettings): void {
  const { ctx } = parts;
  const { deps } = ctx;
  const { status } = ctx.state();
  if (status !== "capturing" && status !== "starting") return;
  if (!settings.captureMicrophone && !settings.captureSystemAudio) {
    if (!before.captureMicrophone && !before.captureSystemAudio) return;
    void parts.pauseCapture();
    deps.toast(t("capture.audioSourcesOffPaused"));
    return;
  }
  if (
    settings.captureSystemAudio !== before.captureSystemAudio &&
    settings.captureSystemAudio !== deps.router.isSourceRequested("system")
  ) {
    void (settings.captureSystemAudio ? parts.enableSystemAudio() : parts.disableSystemAudio()).catch(() => {});
  }
  if (settings.captureMicrophone === before.captureMicrophone) return;
  if (!settings.captureMicrophone) {
    void deps.router.setMicrophoneEnabled(false).catch(() => {});
    return;
  }
  const request = ctx.requests.current();
  void deps
    .resolveRoute()
    .then((route) => {
      if (!ctx.requests.isCurrent(request) || !ctx.settings().captureMicrophone) return;
      return deps.router.setMicrophoneEnabled(true, route.inputDeviceId);
    })
    .catch(() => {});
}

/** Returns the function that subscribes once; later calls do nothing. */
export function routerSubscriber(parts: () => ControllerParts): () => void {
  let subscribed = false;
  return () => {
    if (subscribed) return;
    subscribed = true;
    const { ctx } = parts();
    const { router, notes } = ctx.deps;
    router.onHealth((health) => onHealth(parts(), health));
    const pace = levelPaceOf(parts);
    router.onLevel((event) => onLevel(pace, event));
    router.onStatus((event) => onStatus(parts(), event));
    notes.subscribe((state, previous) => {
      if (state.settings !== previous.settings) onSettings(parts(), state.settings, previous.settings);
    });
  };
}
