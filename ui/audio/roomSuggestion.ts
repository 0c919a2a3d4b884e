// Whether to point out conference hardware: a connected speakerphone or video bar that is not
// what the system uses by default.
import type { AudioDeviceRecord, DefaultDevices } from "./audioDevices";
import { deviceDisplayName } from "./audioDevices";
import { isConferenceDevice, namesAlike, pairRoomDevices, type RoomPair } from "./conferenceDevices";

function isDefaultSide(device: AudioDeviceRecord, defaultSide: DefaultDevices["input"]): boolean {
  return device.isDefault || (defaultSide !== null && namesAlike(device.label, deviceDisplayName(defaultSide)));
}

/** The conference pair worth suggesting, or null when there is none or it is already the default. */
export function roomSuggestion(devices: AudioDeviceRecord[], defaults: DefaultDevices): RoomPair | null {
  const inputs = devices.filter((device) => device.direction === "input");
  const outputs = devices.filter((device) => device.direction === "output");
  const roomInputs = inputs.filter(isConferenceDevice);
  const roomOutputs = outputs.filter(isConferenceDevice);
  if (roomInputs.length === 0 && roomOutputs.length === 0) return null;
  const pairs = pairRoomDevices(
    roomInputs.length > 0 ? roomInputs : inputs,
    roomOutputs.length > 0 ? roomOutputs : outputs,
  ).filter((pair) => isConferenceDevice(pair.input) || isConferenceDevice(pair.output));
  if (pairs.length === 0) return null;
  const pair = pairs.find((candidate) => !candidate.input.isDefault || !candidate.output.isDefault) ?? pairs[0];
  if (isDefaultSide(pair.input, defaults.input) && isDefaultSide(pair.output, defaults.output)) return null;
  return pair;
}
