// Texts the interface shows that the documented string tables hold no key for. Each exists in
// both languages; "{name}" placeholders are filled as in the tables.
import { calendarTexts } from "./calendarTexts";
import { callPromptTexts } from "./callPromptTexts";
import { playbackTexts } from "./playbackTexts";
import { fillPlaceholders, getLocale, type Locale, type PlaceholderValues } from "./i18n";

const supplementary = {
  usernameRequired: { en: "Please enter your Kestova username.", zh: "请输入你的 Kestova 用户名。" },
  passwordRequired: { en: "Please enter your password.", zh: "请输入密码。" },
  sectionKindSummary: { en: "Summary", zh: "摘要" },
  sectionKindKeyPoints: { en: "Key points", zh: "要点" },
  sectionKindDecisions: { en: "Decisions", zh: "决策" },
  sectionKindActionItems: { en: "Action items", zh: "待办事项" },
  sectionKindRisks: { en: "Risks", zh: "风险" },
  sectionKindFollowUp: { en: "Follow-up", zh: "跟进" },
  sectionKind: { en: "Section kind", zh: "段落类型" },
  defaultDeviceSuffix: { en: " · default", zh: " · 默认" },
  micDeniedSettingsLinux: {
    en: "Microphone access is still blocked after retrying. In your desktop's Sound settings → Input, check that the microphone is present and not muted. Return to Penvale and try again. If the microphone is already on, restart Penvale and export the diagnostic log if the problem continues.",
    zh: "重试后麦克风访问仍被阻止。请在桌面的「声音」设置 → 输入中确认麦克风存在且未静音，然后回到 Penvale 再试一次。如果麦克风已经开启，请重启 Penvale；若问题仍然存在，请导出诊断日志。",
  },
  // The Linux variants of texts that name macOS and Windows places.
  saveAudioHintLinux: {
    en: "Mic and system audio are saved as WAV when you pause or finish a meeting. Folder differs by OS (Linux ~/.local/share).",
    zh: "暂停或结束会议时，麦克风和系统音频会保存为 WAV 文件。文件夹位置因系统而异（Linux 为 ~/.local/share）。",
  },
  systemAudioInactiveLinux: {
    en: "System audio not ready — tap Connect system audio; on Linux confirm the default speakers are playing",
    zh: "系统音频未就绪——请点击「连接系统音频」；Linux 上请确认默认扬声器正在播放",
  },
  captureLevel: { en: "{device} level", zh: "{device} 音量" },
  transcriptionMulti: { en: "Multi", zh: "多语言" },
  speakerSelf: { en: "You", zh: "我" },
  speakerOthers: { en: "Others", zh: "其他人" },
  captureStartFailed: { en: "Failed to start audio capture.", zh: "无法开始录音。" },
  captureResumeFailed: { en: "Failed to resume capture.", zh: "无法继续录音。" },
  microphoneOffInSettings: { en: "Microphone is off in settings.", zh: "设置中已关闭麦克风。" },
  systemAudioCaptureFailed: { en: "System audio capture failed.", zh: "系统音频采集失败。" },
  anotherNote: { en: "another note", zh: "另一条笔记" },
  systemStatusLine: { en: "System: {text}", zh: "系统：{text}" },
  exportNotesHeading: { en: "Notes", zh: "笔记" },
  exportEnhancedHeading: { en: "Enhanced meeting note", zh: "增强会议笔记" },
  exportTranscriptHeading: { en: "Live transcript", zh: "实时转录" },
  exportDefaultTitle: { en: "Meeting", zh: "会议" },
  sectionKindOpenQuestions: { en: "Open questions", zh: "待解决问题" },
  enhancedEditorToolbar: { en: "Formatting", zh: "格式" },
  noteCopyFailed: { en: "Could not copy the note", zh: "无法复制笔记" },
  noteExportedAt: { en: "Note exported to {path}", zh: "笔记已导出到 {path}" },
  logSavedAt: { en: "Log saved to {path}", zh: "日志已保存到 {path}" },
  back: { en: "Back", zh: "返回" },
  openMenu: { en: "Open menu", zh: "打开菜单" },
  maximize: { en: "Maximize", zh: "最大化" },
  restore: { en: "Restore", zh: "还原" },
  done: { en: "Done", zh: "完成" },
  me: { en: "Me", zh: "我" },
  transcriptionEngineLocal: { en: "On this computer ({name})", zh: "本机（{name}）" },
  transcriptionEngineLocalHint: {
    en: "Live transcripts are made on this computer by {name}; no audio leaves it.",
    zh: "实时转录由本机的 {name} 生成，音频不会离开这台电脑。",
  },
  searchLoading: { en: "Preparing search…", zh: "正在准备搜索…" },
  searchInTitle: { en: "Title", zh: "标题" },
  searchInNotes: { en: "My notes", zh: "我的笔记" },
  searchInEnhanced: { en: "Enhanced note", zh: "增强笔记" },
  searchInTranscript: { en: "Transcript", zh: "转录" },
  ...callPromptTexts,
  ...calendarTexts,
  ...playbackTexts,
} satisfies Record<string, Record<Locale, string>>;

export type SupplementaryKey = keyof typeof supplementary;

export function supplementaryText(
  key: SupplementaryKey,
  values?: PlaceholderValues,
  locale: Locale = getLocale(),
): string {
  return fillPlaceholders(supplementary[key][locale], values);
}
