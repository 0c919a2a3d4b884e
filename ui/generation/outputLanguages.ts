// The languages an enhanced note can be written in, the language a note is written in, and the
// picker's search over codes, English and native names.
import type { NoteSettings } from "../notes/noteSettings";
import type { Locale } from "../strings/i18n";

export interface OutputLanguage {
  code: string;
  english: string;
  native: string;
}

export const OUTPUT_LANGUAGES: readonly OutputLanguage[] = [
  { code: "en", english: "English", native: "English" },
  { code: "zh", english: "Chinese", native: "中文" },
  { code: "es", english: "Spanish", native: "Español" },
  { code: "hi", english: "Hindi", native: "हिन्दी" },
  { code: "ar", english: "Arabic", native: "العربية" },
  { code: "pt", english: "Portuguese", native: "Português" },
  { code: "bn", english: "Bengali", native: "বাংলা" },
  { code: "ru", english: "Russian", native: "Русский" },
  { code: "ja", english: "Japanese", native: "日本語" },
  { code: "de", english: "German", native: "Deutsch" },
  { code: "fr", english: "French", native: "Français" },
  { code: "ko", english: "Korean", native: "한국어" },
  { code: "it", english: "Italian", native: "Italiano" },
  { code: "tr", english: "Turkish", native: "Türkçe" },
  { code: "vi", english: "Vietnamese", native: "Tiếng Việt" },
  { code: "th", english: "Thai", native: "ไทย" },
  { code: "pl", english: "Polish", native: "Polski" },
  { code: "uk", english: "Ukrainian", native: "Українська" },
  { code: "nl", english: "Dutch", native: "Nederlands" },
  { code: "id", english: "Indonesian", native: "Bahasa Indonesia" },
  { code: "ms", english: "Malay", native: "Bahasa Melayu" },
  { code: "sv", english: "Swedish", native: "Svenska" },
  { code: "da", english: "Danish", native: "Dansk" },
  { code: "no", english: "Norwegian", native: "Norsk" },
  { code: "fi", english: "Finnish", native: "Suomi" },
  { code: "el", english: "Greek", native: "Ελληνικά" },
  { code: "cs", english: "Czech", native: "Čeština" },
  { code: "ro", english: "Romanian", native: "Română" },
  { code: "hu", english: "Hungarian", native: "Magyar" },
  { code: "fa", english: "Persian", native: "فارسی" },
  { code: "ta", english: "Tamil", native: "தமிழ்" },
  { code: "ur", english: "Urdu", native: "اردو" },
  { code: "sw", english: "Swahili", native: "Kiswahili" },
  { code: "tl", english: "Tagalog", native: "Tagalog" },
  { code: "bg", english: "Bulgarian", native: "Български" },
  { code: "hr", english: "Croatian", native: "Hrvatski" },
  { code: "sk", english: "Slovak", native: "Slovenčina" },
  { code: "sr", english: "Serbian", native: "Српски" },
  { code: "ca", english: "Catalan", native: "Català" },
  { code: "sl", english: "Slovenian", native: "Slovenščina" },
];

const BY_CODE = new Map(OUTPUT_LANGUAGES.map((language) => [language.code, language]));

export function findOutputLanguage(code: string | undefined): OutputLanguage | undefined {
  return code === undefined ? undefined : BY_CODE.get(code.trim().toLowerCase());
}

/** The note's own language when listed, else the setting when listed, else the interface's. */
export function noteOutputLanguage(
  note: { enhancedOutputLanguage?: string },
  settings: Pick<NoteSettings, "enhancedNoteLanguage">,
  locale: Locale,
): string {
  return (
    findOutputLanguage(note.enhancedOutputLanguage)?.code ??
    effectiveNoteLanguage(settings.enhancedNoteLanguage, locale)
  );
}

/** The languages whose code, English or native name contains the query, ignoring case. */
export function searchOutputLanguages(query: string): OutputLanguage[] {
  const needle = query.trim().toLowerCase();
  if (!needle) return [...OUTPUT_LANGUAGES];
  return OUTPUT_LANGUAGES.filter((language) =>
    [language.code, language.english, language.native].some((name) => name.toLowerCase().includes(needle)),
  );
}

/** Two language codes name the same language; an empty one never matches. */
export function sameLanguage(a: string | undefined, b: string | undefined): boolean {
  const left = a?.trim().toLowerCase() ?? "";
  return left !== "" && left === (b?.trim().toLowerCase() ?? "");
}

/** The chosen language when it is a listed one, else the interface's language. */
export function effectiveNoteLanguage(chosen: string | undefined, uiLocale: Locale): string {
  return findOutputLanguage(chosen)?.code ?? (uiLocale === "zh" ? "zh" : "en");
}
