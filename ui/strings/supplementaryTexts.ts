// Texts the interface shows that the documented string tables hold no key for. Each exists in
// both languages; "{name}" placeholders are filled as in the tables.
import { fillPlaceholders, getLocale, type Locale, type PlaceholderValues } from "./i18n";

const supplementary = {
  usernameRequired: { en: "Please enter your Kestova username.", zh: "请输入你的 Kestova 用户名。" },
  passwordRequired: { en: "Please enter your password.", zh: "请输入密码。" },
  providerNotAvailable: {
    en: "{provider} sign-in is not available in this version yet.",
    zh: "此版本暂不支持 {provider} 登录。",
  },
  sectionKindSummary: { en: "Summary", zh: "摘要" },
  sectionKindKeyPoints: { en: "Key points", zh: "要点" },
  sectionKindDecisions: { en: "Decisions", zh: "决策" },
  sectionKindActionItems: { en: "Action items", zh: "待办事项" },
  sectionKindRisks: { en: "Risks", zh: "风险" },
  sectionKindFollowUp: { en: "Follow-up", zh: "跟进" },
  sectionKind: { en: "Section kind", zh: "段落类型" },
} satisfies Record<string, Record<Locale, string>>;

export type SupplementaryKey = keyof typeof supplementary;

export function supplementaryText(
  key: SupplementaryKey,
  values?: PlaceholderValues,
  locale: Locale = getLocale(),
): string {
  return fillPlaceholders(supplementary[key][locale], values);
}
