// Keeps the interface language and the document's language attribute on the `uiLocale` setting.
import type { NotesStore } from "../notes/notesStore";
import { setLocale } from "../strings/i18n";

export function documentLanguage(locale: "en" | "zh"): string {
  return locale === "zh" ? "zh-CN" : "en";
}

export function followLocaleSetting(store: NotesStore): () => void {
  const apply = (locale: "en" | "zh") => {
    setLocale(locale);
    document.documentElement.lang = documentLanguage(locale);
  };
  apply(store.getState().settings.uiLocale);
  return store.subscribe((state, previous) => {
    if (state.settings.uiLocale !== previous.settings.uiLocale) apply(state.settings.uiLocale);
  });
}
