// The three language choices of the settings: the interface language (which the note language
// follows until the user picks one of its own), the enhanced-note language and the
// transcription language, which also reaches the running recording's transcription.
import type { CaptureActions } from "../capture/CaptureActionsContext";
import type { NoteSettings, TranscriptionLanguage } from "../notes/noteSettings";
import { notesStore } from "../notes/notesStore";
import type { Locale } from "../strings/i18n";

export const TRANSCRIPTION_LANGUAGES: readonly TranscriptionLanguage[] = ["Multi", "English", "中文"];

/** What choosing `locale` changes: the interface language, and the note language while it follows it. */
export function interfaceLanguageChange(settings: NoteSettings, locale: Locale): Partial<NoteSettings> {
  const noteLanguage = settings.enhancedNoteLanguage?.trim() ?? "";
  const follows = noteLanguage === "" || noteLanguage === settings.uiLocale;
  return follows ? { uiLocale: locale, enhancedNoteLanguage: locale } : { uiLocale: locale };
}

export function chooseInterfaceLanguage(locale: Locale): void {
  const { settings, updateSettings } = notesStore.getState();
  if (settings.uiLocale !== locale) updateSettings(interfaceLanguageChange(settings, locale));
}

export function chooseNoteLanguage(code: string): void {
  notesStore.getState().updateSettings({ enhancedNoteLanguage: code });
}

/** Stores the transcription language and hands it to the running recording, when there is a controller. */
export function chooseTranscriptionLanguage(language: TranscriptionLanguage, capture: CaptureActions | null): void {
  notesStore.getState().updateSettings({ defaultLanguage: language });
  void capture?.applyTranscriptLanguageChange();
}
