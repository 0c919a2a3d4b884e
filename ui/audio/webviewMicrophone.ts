// Which of the web view's microphones is a capture endpoint of the core. The two halves name
// devices independently, so the match is by name and only a single, unambiguous match counts.
import type { AudioDeviceRecord } from "./audioDevices";
import { deviceDisplayName } from "./audioDevices";

type Endpoint = Pick<AudioDeviceRecord, "id" | "label" | "detail" | "friendlyName">;
type MediaDevice = Pick<MediaDeviceInfo, "deviceId" | "kind" | "label">;

const ALIAS_IDS = new Set(["default", "communications"]);

function single(candidates: MediaDevice[]): string | null {
  return candidates.length === 1 ? candidates[0].deviceId : null;
}

/** The web view's identifier of the endpoint's microphone, or null when none or several fit. */
export function webviewMicrophoneFor(endpoint: Endpoint, mediaDevices: readonly MediaDevice[]): string | null {
  const candidates = mediaDevices.filter((device) => device.kind === "audioinput" && !ALIAS_IDS.has(device.deviceId));
  const names = new Set(
    [deviceDisplayName(endpoint), endpoint.id, endpoint.friendlyName].filter(Boolean).map((name) => name.toLowerCase()),
  );
  const exact = candidates.filter((device) => names.has(device.label.toLowerCase()));
  if (exact.length > 0) return single(exact);
  const label = endpoint.label.toLowerCase();
  const detail = endpoint.detail?.toLowerCase();
  return single(
    candidates.filter((device) => {
      const heard = device.label.toLowerCase();
      if (!heard || !label) return false;
      if (!heard.includes(label) && !label.includes(heard)) return false;
      return !detail || heard.includes(detail);
    }),
  );
}
