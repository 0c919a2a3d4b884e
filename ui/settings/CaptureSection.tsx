// The settings' "Capture" section: the interface, enhanced-note and transcription languages and
// the transcription engine.
import { useContext, useEffect } from "react";
import { useStore } from "zustand";
import { CaptureActionsContext } from "../capture/CaptureActionsContext";
import type { TranscriptionLanguage } from "../notes/noteSettings";
import { useNotes } from "../window/hooks";
import { t, type Locale } from "../strings/i18n";
import { supplementaryText } from "../strings/supplementaryTexts";
import { chooseInterfaceLanguage, chooseTranscriptionLanguage, TRANSCRIPTION_LANGUAGES } from "./languageChoices";
import { NoteLanguagePicker } from "./NoteLanguagePicker";
import { SettingsRow } from "./SettingsRow";
import { SettingsSection } from "./SettingsSection";
import { refreshServiceRecogniser, serviceRecogniserStore } from "./serviceRecogniser";
import { liveTranscriptConfigured, SERVICE_BASE_SETTING } from "./transcriptionEngine";

// Each language is named in its own language, whatever the interface language.
const INTERFACE_LANGUAGES: readonly { value: Locale; name: string }[] = [
  { value: "en", name: "English" },
  { value: "zh", name: "中文" },
];

function engineHint(configured: boolean, localName: string | null): string {
  if (!configured) return t("settings.transcriptionEngineHintUnconfigured", { setting: SERVICE_BASE_SETTING });
  if (localName) return supplementaryText("transcriptionEngineLocalHint", { name: localName });
  return t("settings.transcriptionEngineHint");
}

function TranscriptionEngineRow() {
  const configured = liveTranscriptConfigured();
  const localName = useStore(serviceRecogniserStore, (state) => state.localName);
  useEffect(() => {
    if (configured) void refreshServiceRecogniser();
  }, [configured]);
  const shownName = configured ? localName : null;
  return (
    <SettingsRow
      label={t("settings.transcriptionEngine")}
      hint={engineHint(configured, shownName)}
      testId="transcription-engine-row"
      control={
        <span
          className={configured ? "settings-badge" : "settings-badge settings-badge-warning"}
          data-testid="transcription-engine-badge"
          data-configured={configured}
          data-local={shownName !== null}
        >
          {shownName
            ? supplementaryText("transcriptionEngineLocal", { name: shownName })
            : t("settings.transcriptionEngineKestova")}
        </span>
      }
    />
  );
}

export function CaptureSection() {
  const settings = useNotes((state) => state.settings);
  const capture = useContext(CaptureActionsContext);
  return (
    <SettingsSection id="settings-capture" title={t("settings.sectionCapture")}>
      <SettingsRow
        label={t("settings.uiLanguage")}
        controlId="settings-ui-language"
        testId="ui-language-row"
        control={
          <select
            id="settings-ui-language"
            className="settings-select"
            value={settings.uiLocale}
            data-testid="ui-language"
            onChange={(event) => chooseInterfaceLanguage(event.target.value as Locale)}
          >
            {INTERFACE_LANGUAGES.map(({ value, name }) => (
              <option key={value} value={value}>
                {name}
              </option>
            ))}
          </select>
        }
      />
      <SettingsRow
        label={t("settings.enhancedNoteLanguage")}
        controlId="settings-note-language"
        hint={t("settings.enhancedNoteLanguageHint")}
        testId="note-language-row"
        control={<NoteLanguagePicker id="settings-note-language" />}
      />
      <SettingsRow
        label={t("settings.defaultLanguage")}
        controlId="settings-transcription-language"
        testId="transcription-language-row"
        control={
          <select
            id="settings-transcription-language"
            className="settings-select"
            value={settings.defaultLanguage}
            data-testid="transcription-language"
            onChange={(event) => chooseTranscriptionLanguage(event.target.value as TranscriptionLanguage, capture)}
          >
            {TRANSCRIPTION_LANGUAGES.map((language) => (
              <option key={language} value={language}>
                {language}
              </option>
            ))}
          </select>
        }
      />
      <TranscriptionEngineRow />
    </SettingsSection>
  );
}
