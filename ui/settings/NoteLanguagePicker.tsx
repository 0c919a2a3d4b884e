// The enhanced-note language: a button showing the effective language that opens a searchable
// list of the output languages.
import { useRef, useState } from "react";
import { effectiveNoteLanguage, findOutputLanguage, searchOutputLanguages } from "../generation/outputLanguages";
import { useLocale, useNotes } from "../shell/hooks";
import { useOutsidePointer } from "../shell/useOutsidePointer";
import { t } from "../strings/i18n";
import { chooseNoteLanguage } from "./languageChoices";

export function NoteLanguagePicker({ id }: { id: string }) {
  const locale = useLocale();
  const chosen = useNotes((state) => state.settings.enhancedNoteLanguage);
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState("");
  const root = useRef<HTMLDivElement>(null);
  const current = effectiveNoteLanguage(chosen, locale);
  const shown = findOutputLanguage(current);
  const matches = searchOutputLanguages(query);
  const close = () => {
    setOpen(false);
    setQuery("");
  };
  useOutsidePointer(root, open, close);
  return (
    <div className="settings-language-picker" ref={root} data-testid="note-language">
      <button
        type="button"
        id={id}
        className="settings-select-button"
        aria-expanded={open}
        data-testid="note-language-button"
        data-language={current}
        onClick={() => (open ? close() : setOpen(true))}
      >
        {shown?.native}
      </button>
      {open && (
        <div className="settings-language-list ui-card-bordered" data-testid="note-language-list">
          <input
            type="search"
            className="ui-input settings-language-search"
            placeholder={t("enhanced.searchLanguage")}
            aria-label={t("enhanced.searchLanguage")}
            value={query}
            autoFocus
            data-testid="note-language-search"
            onChange={(event) => setQuery(event.target.value)}
            onKeyDown={(event) => {
              if (event.key !== "Escape") return;
              event.stopPropagation();
              close();
            }}
          />
          {matches.length === 0 ? (
            <p className="ui-micro settings-language-empty" data-testid="note-language-empty">
              {t("enhanced.noLanguageMatch")}
            </p>
          ) : (
            <ul className="settings-language-options">
              {matches.map((language) => (
                <li key={language.code}>
                  <button
                    type="button"
                    className="settings-language-option"
                    aria-pressed={language.code === current}
                    data-testid="note-language-option"
                    data-language={language.code}
                    onClick={() => {
                      chooseNoteLanguage(language.code);
                      close();
                    }}
                  >
                    <span>{language.native}</span>
                    {language.native !== language.english && <span className="ui-micro">{language.english}</span>}
                  </button>
                </li>
              ))}
            </ul>
          )}
        </div>
      )}
    </div>
  );
}
