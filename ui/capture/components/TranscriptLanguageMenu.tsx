// The transcription-language menu of the transcript panel: "Multi", "English" or "中文". Choosing
// another keeps it as the setting and restarts the running transcription in it, which goes on
// writing into the note that holds the recording (not necessarily the one whose panel this is).
import { useRef, useState } from "react";
import type { TranscriptionLanguage } from "../../notes/noteSettings";
import { notesStore } from "../../notes/notesStore";
import { useNotes } from "../../window/hooks";
import { t } from "../../strings/i18n";
import { supplementaryText } from "../../strings/supplementaryTexts";
import { useCaptureActions } from "../CaptureActionsContext";
import { useOutsidePointer } from "../../window/useOutsidePointer";

const LANGUAGES: readonly TranscriptionLanguage[] = ["Multi", "English", "中文"];

function languageLabel(language: TranscriptionLanguage): string {
  if (language === "English") return t("common.english");
  if (language === "中文") return t("common.chinese");
  return supplementaryText("transcriptionMulti");
}

export function TranscriptLanguageMenu() {
  const actions = useCaptureActions();
  const current = useNotes((state) => state.settings.defaultLanguage);
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  useOutsidePointer(root, open, () => setOpen(false));
  const choose = (language: TranscriptionLanguage) => {
    setOpen(false);
    if (language === current) return;
    notesStore.getState().updateSettings({ defaultLanguage: language });
    void actions.applyTranscriptLanguageChange();
  };
  const title = t("capture.transcriptionLanguage");
  return (
    <div className="capture-language" ref={root} data-testid="transcript-language">
      <button
        type="button"
        className="capture-language-button"
        aria-label={`${title}: ${languageLabel(current)}`}
        title={title}
        aria-expanded={open}
        data-testid="transcript-language-button"
        onClick={() => setOpen(!open)}
      >
        {languageLabel(current)}
      </button>
      {open && (
        <ul className="capture-language-list" aria-label={title} data-testid="transcript-language-list">
          {LANGUAGES.map((language) => (
            <li key={language}>
              <button
                type="button"
                className="capture-language-option"
                aria-pressed={language === current}
                data-testid="transcript-language-option"
                data-language={language}
                onClick={() => choose(language)}
              >
                {languageLabel(language)}
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
