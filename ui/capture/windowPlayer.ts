// The main window's one player: windows read through the core's `read_meeting_audio_window`,
// played through Web Audio, nothing played while this window records. The end-to-end suites
// reach it as `window.kestovaPlayer` when they ask for test handles.
import { captureStore, isRecordingInProgress } from "./captureState";
import { invoke } from "../platform/bridge";
import { exposeTestHandle } from "../platform/testHandles";
import { audioWindowOf, type AudioWindowAnswer } from "../playback/audioWindow";
import { createLinePlayer, type LinePlayer } from "../playback/linePlayer";
import { createWebAudioOutput } from "../playback/webAudioOutput";

declare global {
  interface Window {
    kestovaPlayer?: LinePlayer;
  }
}

let player: LinePlayer | null = null;

export function windowPlayer(): LinePlayer {
  if (player) return player;
  player = createLinePlayer({
    read: async (meetingId, track, startMs, lengthMs) =>
      audioWindowOf(
        await invoke<AudioWindowAnswer>("read_meeting_audio_window", { meetingId, track, startMs, lengthMs }),
      ),
    openOutput: createWebAudioOutput,
    isRecording: () => isRecordingInProgress(captureStore.getState()),
  });
  exposeTestHandle("kestovaPlayer", player);
  return player;
}
