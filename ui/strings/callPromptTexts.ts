// Texts of the offer to record a call another app started, and of its settings.
import type { Locale } from "./i18n";

export const callPromptTexts = {
  callOffer: {
    en: "{app} is using your microphone — record this meeting?",
    zh: "{app} 正在使用你的麦克风——要录制这场会议吗？",
  },
  callOfferRecord: { en: "Record", zh: "录制" },
  callOfferNotNow: { en: "Not now", zh: "暂不" },
  callOfferUnknownApp: { en: "Another app", zh: "另一个应用" },
  callsSection: { en: "Calls", zh: "通话" },
  callsHint: {
    en: "When another app starts using your microphone, as a call app does when a call starts, offer to record the meeting.",
    zh: "当其他应用开始使用你的麦克风（例如通话应用开始通话）时，提示你录制会议。",
  },
  callsOfferToRecord: { en: "Offer to record when a call starts", zh: "通话开始时提示录制" },
  callsAppsTitle: { en: "Apps seen using the microphone", zh: "使用过麦克风的应用" },
  callsAppsHint: {
    en: "Ticked apps get the offer. Call apps are ticked when first seen; tick any other app to always be asked.",
    zh: "勾选的应用会收到提示。通话应用首次出现时自动勾选；勾选其他应用即可每次都询问。",
  },
  callsAskFor: { en: "Ask when {app} uses the microphone", zh: "{app} 使用麦克风时询问" },
} satisfies Record<string, Record<Locale, string>>;
