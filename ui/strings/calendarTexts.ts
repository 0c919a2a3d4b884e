// Texts of the calendars: their settings and their events under "Coming up".
import type { Locale } from "./i18n";

export const calendarTexts = {
  calendarsSection: { en: "Calendars", zh: "日历" },
  calendarsHint: {
    en: "Your calendars' events show under Coming up. Add a calendar by its secret address in iCal format (Google, Outlook, Nextcloud…) or a local .ics file.",
    zh: "日历中的活动会显示在“即将开始”中。可通过 iCal 格式的私密地址（Google、Outlook、Nextcloud 等）或本地 .ics 文件添加日历。",
  },
  calendarName: { en: "Name", zh: "名称" },
  calendarAddress: { en: "Address or file", zh: "地址或文件" },
  calendarAddressPlaceholder: {
    en: "https://…, webcal://… or /path/to/calendar.ics",
    zh: "https://…、webcal://… 或 /路径/日历.ics",
  },
  calendarColour: { en: "Colour", zh: "颜色" },
  calendarAdd: { en: "Add calendar", zh: "添加日历" },
  calendarAdding: { en: "Adding…", zh: "正在添加…" },
  calendarRemove: { en: "Remove {name}", zh: "移除{name}" },
  calendarNameRequired: { en: "Give the calendar a name.", zh: "请为日历命名。" },
  calendarAddressRequired: { en: "Enter the calendar's address or file.", zh: "请输入日历的地址或文件。" },
  calendarUpdatedAt: { en: "Updated {time}", zh: "更新于 {time}" },
  calendarNeverRead: { en: "Not read yet", zh: "尚未读取" },
  calendarReading: { en: "Reading…", zh: "正在读取…" },
  calendarFailed: { en: "Could not read this calendar: {reason}", zh: "无法读取此日历：{reason}" },
  calendarDesktopOnly: { en: "Calendars are read by the desktop app.", zh: "日历由桌面应用读取。" },
  calendarUntitledEvent: { en: "Untitled event", zh: "未命名活动" },
  calendarAttendees: { en: "Attendees: {names}", zh: "参会者：{names}" },
  calendarAllDay: { en: "All day", zh: "全天" },
  calendarNoEvents: { en: "No events", zh: "无活动" },
  calendarJoinCall: { en: "Join call: {title}", zh: "加入通话：{title}" },
  eventTitleOffer: {
    en: "Recording during “{title}” — use it as this note's title?",
    zh: "正在「{title}」期间录制——用它作为这条笔记的标题吗？",
  },
  eventTitleAccept: { en: "Use title", zh: "使用标题" },
  calendarColourGreen: { en: "Green", zh: "绿色" },
  calendarColourBlue: { en: "Blue", zh: "蓝色" },
  calendarColourRed: { en: "Red", zh: "红色" },
  calendarColourPurple: { en: "Purple", zh: "紫色" },
  calendarColourYellow: { en: "Yellow", zh: "黄色" },
  calendarColourGrey: { en: "Grey", zh: "灰色" },
} satisfies Record<string, Record<Locale, string>>;
