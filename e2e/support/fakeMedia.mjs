// Chromium switches for browser mode with fake media devices: the microphone plays `toneFile`,
// and every capture request is answered ("allow") or refused ("deny") without a prompt.
export function fakeMediaArgs(toneFile, answer) {
  return [
    answer === "deny" ? "--use-fake-ui-for-media-stream=deny" : "--use-fake-ui-for-media-stream",
    "--use-fake-device-for-media-stream",
    `--use-file-for-fake-audio-capture=${toneFile}`,
    "--autoplay-policy=no-user-gesture-required",
  ];
}
