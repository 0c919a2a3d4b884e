// Texts of playing a meeting's audio from a transcript line.
import type { Locale } from "./i18n";

export const playbackTexts = {
  playFromLine: { en: "Play from {time}", zh: "从 {time} 开始播放" },
  playerLabel: { en: "Meeting audio", zh: "会议音频" },
  playerPlay: { en: "Play", zh: "播放" },
  playerPause: { en: "Pause", zh: "暂停" },
  playerBack: { en: "Back 10 seconds", zh: "后退 10 秒" },
  playerForward: { en: "Forward 10 seconds", zh: "前进 10 秒" },
  playerClose: { en: "Close player", zh: "关闭播放器" },
  playerPosition: { en: "{elapsed} of {total}", zh: "{elapsed} / {total}" },
  playerLoading: { en: "Loading audio…", zh: "正在载入音频…" },
  playerDamaged: {
    en: "Part of this recording is damaged; playing what could be read.",
    zh: "这段录音有部分损坏，正在播放能读取的部分。",
  },
  playerMissing: {
    en: "This meeting's audio is not on this computer any more.",
    zh: "这场会议的音频已不在这台电脑上。",
  },
  playerUnreadable: { en: "The meeting's audio could not be read.", zh: "无法读取这场会议的音频。" },
  playbackOffWhileRecording: {
    en: "Playback is off while a meeting records, so that the recording does not pick it up.",
    zh: "录制会议时不能播放，以免录音收进播放的声音。",
  },
} satisfies Record<string, Record<Locale, string>>;
