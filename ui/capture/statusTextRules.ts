// How the controller reads the texts that transcription and the audio router report: which are
// connection losses, which say the connection is back, which errors deserve a toast, and what a
// router status text does to the system-audio line.
const includesAny = (text: string, needles: readonly string[]) => needles.some((needle) => text.includes(needle));

const MODEL_LOADING = ["loading speech model"];
const MODEL_LOADING_ZH = ["正在加载语音模型"];

/** Progress of a local speech model, which the recording lines do not show. */
export function isSpeechModelLoading(text: string): boolean {
  return includesAny(text.toLowerCase(), MODEL_LOADING) || includesAny(text, MODEL_LOADING_ZH);
}

const LOSS = ["disconnected", "connection lost", "reconnecting", "network offline", "network disconnected"];
const LOSS_ZH = ["连接已断开", "连接已中断", "转写连接已中断", "网络已断开", "重连"];
const NOT_LOSS = ["reconnected", "network restored"];
const RECONNECTED_ZH = "已重新连接";

export function isReconnectedText(text: string): boolean {
  return text.toLowerCase().includes("reconnected") || text.includes(RECONNECTED_ZH);
}

export function isConnectionLossText(text: string): boolean {
  if (text.startsWith("[Diag]")) return false;
  const lower = text.toLowerCase();
  if (includesAny(lower, NOT_LOSS) || text.includes(RECONNECTED_ZH)) return false;
  return includesAny(lower, LOSS) || includesAny(text, LOSS_ZH);
}

const TOASTED_CODES = new Set(["reconnect_exhausted", "asr_reconnect_failed"]);
const PERMISSION_CODES = new Set(["not-allowed", "service-not-allowed"]);
const PERMISSION_WORDS = ["permission", "not-allowed", "denied", "not allowed"];

/** A transcription error that is also shown as a toast. */
export function isToastedError(text: string, code?: string): boolean {
  if (!code || !TOASTED_CODES.has(code) || PERMISSION_CODES.has(code)) return false;
  return !includesAny(text.toLowerCase(), PERMISSION_WORDS);
}

export type RouterStatusEffect =
  | { kind: "system-started" }
  | { kind: "system-silent"; message: string }
  | { kind: "error"; error: string }
  | { kind: "message"; message: string };

const STARTED = [
  "core audio system audio capture started",
  "wasapi system audio capture started",
  "native system audio capture started",
  "system audio capture started",
];
const SILENT = ["system_audio_silent", "receiving silence"];
const SILENT_ZH = "收到的是静音";
const FAILURE = [
  "permission_audio_only",
  "permission_stale",
  "permission",
  "screen recording",
  "screen capture",
  "not authorized",
  "failed to start",
  "failed to create",
  "stream error",
  "tcc",
];

/** What a status text of the router means for the recording; `systemLine` formats "System: {text}". */
export function routerStatusEffect(text: string, systemLine: (text: string) => string): RouterStatusEffect {
  const lower = text.toLowerCase();
  if (includesAny(lower, STARTED)) return { kind: "system-started" };
  if (includesAny(lower, SILENT) || text.includes(SILENT_ZH)) return { kind: "system-silent", message: text };
  if (includesAny(lower, FAILURE)) return { kind: "error", error: text };
  return { kind: "message", message: systemLine(text) };
}
