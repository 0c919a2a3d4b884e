// What the recording float window starts: a fully transparent window background, and the level
// that follows the main window's events. Returns the function that stops it.
import { currentWindow } from "../platform/bridge";
import { startFloatLevel } from "./floatLevel";

export function startRecordingFloat(): () => void {
  void currentWindow()
    ?.setBackgroundColor([0, 0, 0, 0])
    .catch(() => {});
  return startFloatLevel();
}
