// The languages enhanced notes can be written in, the search of the language pickers, and the
// language a new enhanced note gets when its note has none of its own.
import type { Locale } from "../strings/i18n";

export interface OutputLanguage {
  code: string;
  englishName: string;
  nativeName: string;
}

export const OUTPUT_LANGUAGES: readonly OutputLanguage[] = [
  { code: "en", englishName: "English", nativeName: "English" },
  { code: "zh", englishName: "Chinese", nativeName: "中文" },
  { code: "es", englishName: "Spanish", nativeName: "Español" },
  { code: "hi", englishName: "Hindi", nativeName: "हिन्दी" },
  { code: "ar", englishName: "Arabic", nativeName: "العربية" },
  { code: "pt", englishName: "Portuguese", nativeName: "Português" },
  { code: "bn", englishName: "Bengali", nativeName: "বাংলা" },
  { code: "ru", englishName: "Russian", nativeName: "Русский" },
  { code: "ja", englishName: "Japanese", nativeName: "日本語" },
  { code: "de", englishName: "German", nativeName: "Deutsch" },
  { code: "fr", englishName: "French", nativeName: "Français" },
  { code: "ko", englishName: "Korean", nativeName: "한국어" },
  { code: "it", englishName: "Italian", nativeName: "Italiano" },
  { code: "tr", englishName: "Turkish", nativeName: "Türkçe" },
  { code: "vi", englishName: "Vietnamese", nativeName: "Tiếng Việt" },
  { code: "th", englishName: "Thai", nativeName: "ไทย" },
  { code: "pl", englishName: "Polish", nativeName: "Polski" },
  { code: "uk", englishName: "Ukrainian", nativeName: "Українська" },
  { code: "nl", englishName: "Dutch", nativeName: "Nederlands" },
  { code: "id", englishName: "Indonesian", nativeName: "Bahasa Indonesia" },
  { code: "ms", englishName: "Malay", nativeName: "Bahasa Melayu" },
  { code: "sv", englishName: "Swedish", nativeName: "Svenska" },
  { code: "da", englishName: "Danish", nativeName: "Dansk" },
  { code: "no", englishName: "Norwegian", nativeName: "Norsk" },
  { code: "fi", englishName: "Finnish", nativeName: "Suomi" },
  { code: "el", englishName: "Greek", nativeName: "Ελληνικά" },
  { code: "cs", englishName: "Czech", nativeName: "Čeština" },
  { code: "ro", englishName: "Romanian", nativeName: "Română" },
  { code: "hu", englishName: "Hungarian", nativeName: "Magyar" },
  { code: "fa", englishName: "Persian", nativeName: "فارسی" },
  { code: "ta", englishName: "Tamil", nativeName: "தமிழ்" },
  { code: "ur", englishName: "Urdu", nativeName: "اردو" },
  { code: "sw", englishName: "Swahili", nativeName: "Kiswahili" },
  { code: "tl", englishName: "Tagalog", nativeName: "Tagalog" },
  { code: "bg", englishName: "Bulgarian", nativeName: "Български" },
  { code: "hr", englishName: "Croatian", nativeName: "Hrvatski" },
  { code: "sk", englishName: "Slovak", nativeName: "Slovenčina" },
  { code: "sr", englishName: "Serbian", nativeName: "Српски" },
  { code: "ca", englishName: "Catalan", nativeName: "Català" },
  { code: "sl", englishName: "Slovenian", nativeName: "Slovenščina" },
];

export function outputLanguage(code: string | undefined): OutputLanguage | undefined {
  const wanted = code?.trim().toLowerCase();
  return wanted ? OUTPUT_LANGUAGES.find((language) => language.code === wanted) : undefined;
}

/** The languages whose code, English or native name contains the query, letter case ignored. */
export function searchOutputLanguages(query: string): OutputLanguage[] {
  const wanted = query.trim().toLowerCase();
  if (!wanted) return [...OUTPUT_LANGUAGES];
  return OUTPUT_LANGUAGES.filter((language) =>
    [language.code, language.englishName, language.nativeName].some((name) => name.toLowerCase().includes(wanted)),
  );
}

/** The chosen language when it is a listed one, else the interface's language. */
export function effectiveNoteLanguage(chosen: string | undefined, uiLocale: Locale): string {
  return outputLanguage(chosen)?.code ?? (uiLocale === "zh" ? "zh" : "en");
}
