// The audio banner of the note being captured: a line per source that is reconnecting or
// missing, with "Retry audio" and "Check permissions" where they can help.
import { t } from "../strings/i18n";
import { isPermissionError } from "./audioErrors";
import { AUDIO_SOURCES, type AudioSourceName, type HealthSnapshot, type SourceState } from "./audioTypes";
import type { MicrophoneCheck } from "./permissionChecks";
import type { SettingsOpenResult, SettingsPageKind } from "./settingsPages";

export type BannerCaptureStatus = "idle" | "capturing" | "error";

export interface BannerCapture {
  status: BannerCaptureStatus;
  /** The capture's error text while the status is "error". */
  error: string | null;
}

export interface BannerLine {
  source: AudioSourceName;
  /** "recovering", "blocked", "failed", or "error" for a capture that failed on the microphone. */
  state: SourceState | "error";
  text: string;
  retry: boolean;
  checkPermissions: boolean;
}

const SHOWN_STATES: ReadonlySet<SourceState> = new Set(["recovering", "blocked", "failed"]);
const MICROPHONE_WORDING = /microphone|麦克风/i;

const SETTING_NAMES: Record<AudioSourceName, string> = {
  microphone: "settings.captureMicrophone",
  system: "settings.captureSystemAudio",
};

function line(source: AudioSourceName, state: BannerLine["state"]): BannerLine {
  const name = t(SETTING_NAMES[source]);
  const recovering = state === "recovering";
  return {
    source,
    state,
    text: t(recovering ? "capture.audioRecovering" : "capture.audioMissing", { source: name }),
    retry: !recovering,
    checkPermissions: state === "blocked" || state === "error",
  };
}

export function bannerLines(capture: BannerCapture, health: HealthSnapshot): BannerLine[] {
  if (capture.status !== "capturing" && capture.status !== "error") return [];
  const lines = AUDIO_SOURCES.filter((source) => SHOWN_STATES.has(health[source].state)).map((source) =>
    line(source, health[source].state),
  );
  if (lines.length > 0 || capture.status !== "error") return lines;
  const error = capture.error ?? "";
  return isPermissionError(error) && MICROPHONE_WORDING.test(error) ? [line("microphone", "error")] : [];
}

export interface BannerActionDependencies {
  checkMicrophone(): Promise<MicrophoneCheck>;
  openSettingsPage(kind: SettingsPageKind): Promise<SettingsOpenResult>;
  routerSession(): number;
  retrySource(source: AudioSourceName): void;
  capture(): BannerCapture;
  /** The note whose capture the banner belongs to, as it is now. */
  capturedNoteId(): string | null;
  /** Starts the capture of the note again; without it the failed sources are retried. */
  restartCapture?: (noteId: string) => Promise<void>;
  /** Shows a string-table key's text. */
  announce(key: string): void;
}

export interface BannerActions {
  retry(line: BannerLine): Promise<void>;
  checkPermissions(line: BannerLine): Promise<void>;
}

export function createBannerActions(deps: BannerActionDependencies): BannerActions {
  let retrying = false;

  async function retryOnce(target: BannerLine): Promise<void> {
    const session = deps.routerSession();
    const noteId = deps.capturedNoteId();
    if (target.source === "microphone" && (target.state === "blocked" || target.state === "error")) {
      if (!(await deps.checkMicrophone()).granted) {
        deps.announce("capture.audioPermissionBlocked");
        return;
      }
    }
    if (deps.routerSession() !== session || deps.capturedNoteId() !== noteId) return;
    if (deps.capture().status === "error" && deps.restartCapture && noteId) {
      await deps.restartCapture(noteId);
    } else {
      deps.retrySource(target.source);
    }
  }

  return {
    async retry(target) {
      if (retrying) return;
      retrying = true;
      try {
        await retryOnce(target);
      } catch {
        deps.announce("capture.audioPermissionBlocked");
      } finally {
        retrying = false;
      }
    },
    async checkPermissions(target) {
      const result = await deps.openSettingsPage(target.source === "microphone" ? "microphone" : "screen-capture");
      if (!result.opened) deps.announce("capture.openAudioSettingsFailed");
    },
  };
}
