// Texts of the core's system-audio messages as the user reads them: known conditions become
// the string table's sentence, anything else is shown as it came.
import { t } from "../strings/i18n";

const SYSTEM_MESSAGE_KEYS: ReadonlyArray<[RegExp, string]> = [
  [/permission_audio_only/i, "capture.systemAudioCoreTapPermission"],
  [/system_audio_silent/i, "capture.systemAudioSilentTap"],
  [/permission_stale/i, "capture.systemAudioNativePermissionStale"],
  [/screen recording|screen capture|tcc|permission|authorized|privacy/i, "capture.systemAudioNativePermission"],
];

export function systemMessageText(message: string): string {
  const match = SYSTEM_MESSAGE_KEYS.find(([pattern]) => pattern.test(message));
  return match ? t(match[1]) : message;
}

const SILENCE_NOTICE = /system_audio_silent|receiving silence/i;
const FAILURE_WORDING = /error|failed|permission|not authorized|tcc|system_audio_silent/i;

/** Whether a native system status reports a capture that stopped working. */
export function isNativeSystemFailure(message: string, state: unknown): boolean {
  if (SILENCE_NOTICE.test(message)) return false;
  return state === "failed" || state === "blocked" || FAILURE_WORDING.test(message);
}
