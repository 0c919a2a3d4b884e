// The enhanced note's language: a button with the language's native name and a menu with a
// search over codes, English and native names. A click outside closes the menu.
import { useCallback, useRef, useState } from "react";
import { noteGeneration } from "../../generation/generation";
import { findOutputLanguage, searchOutputLanguages } from "../../generation/outputLanguages";
import type { Note } from "../../notes/noteTypes";
import { ChevronDownIcon } from "../../shell/components/icons";
import { useOutsidePointer } from "../../shell/useOutsidePointer";
import { t } from "../../strings/i18n";

export function OutputLanguagePicker({ note, language }: { note: Note; language: string }) {
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState("");
  const root = useRef<HTMLDivElement>(null);
  const closeMenu = useCallback(() => setOpen(false), []);
  useOutsidePointer(root, open, closeMenu);
  const matches = searchOutputLanguages(query);
  const choose = (code: string) => {
    setOpen(false);
    setQuery("");
    if (code !== language) void noteGeneration.chooseOutputLanguage(note.id, code);
  };
  return (
    <div className="note-screen-language" ref={root} data-testid="output-language-picker">
      <button
        type="button"
        className="note-screen-language-button"
        aria-expanded={open}
        aria-label={`${t("enhanced.outputLanguage")}: ${findOutputLanguage(language)?.native ?? language}`}
        title={t("enhanced.outputLanguage")}
        data-testid="output-language-button"
        data-language={language}
        disabled={note.enhanceStatus === "generating"}
        onClick={() => setOpen(!open)}
      >
        <span>{findOutputLanguage(language)?.native ?? language}</span>
        <ChevronDownIcon />
      </button>
      {open && (
        <div className="ui-card-bordered note-screen-language-menu" data-testid="output-language-menu">
          <input
            className="ui-input note-screen-language-search"
            type="search"
            aria-label={t("enhanced.searchLanguage")}
            placeholder={t("enhanced.searchLanguage")}
            value={query}
            autoFocus
            data-testid="output-language-search"
            onChange={(event) => setQuery(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === "Escape") setOpen(false);
            }}
          />
          {matches.length === 0 && <p className="ui-micro">{t("enhanced.noLanguageMatch")}</p>}
          {matches.map((option) => (
            <button
              key={option.code}
              type="button"
              className="shell-menu-item note-screen-language-option"
              aria-current={option.code === language}
              data-testid="output-language-option"
              data-language={option.code}
              onClick={() => choose(option.code)}
            >
              <span>{option.native}</span>
              <span className="ui-micro">{option.english}</span>
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
