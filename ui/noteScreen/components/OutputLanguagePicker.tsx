// The enhanced note's language: a button with the language's native name that opens the
// searchable list of the output languages. A click outside closes it.
import { useCallback, useRef, useState } from "react";
import { LanguageSearchMenu } from "../../generation/components/LanguageSearchMenu";
import { noteGeneration } from "../../generation/generation";
import { findOutputLanguage } from "../../generation/outputLanguages";
import type { Note } from "../../notes/noteTypes";
import { ChevronDownIcon } from "../../window/components/icons";
import { useOutsidePointer } from "../../window/useOutsidePointer";
import { t } from "../../strings/i18n";

export function OutputLanguagePicker({ note, language }: { note: Note; language: string }) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const closeMenu = useCallback(() => setOpen(false), []);
  useOutsidePointer(root, open, closeMenu);
  const shown = findOutputLanguage(language)?.native ?? language;
  return (
    <div className="note-screen-language" ref={root} data-testid="output-language-picker">
      <button
        type="button"
        className="note-screen-language-button"
        aria-expanded={open}
        aria-label={`${t("enhanced.outputLanguage")}: ${shown}`}
        title={t("enhanced.outputLanguage")}
        data-testid="output-language-button"
        data-language={language}
        disabled={note.enhanceStatus === "generating"}
        onClick={() => setOpen(!open)}
      >
        <span>{shown}</span>
        <ChevronDownIcon />
      </button>
      {open && (
        <LanguageSearchMenu
          current={language}
          className="note-screen-language-menu"
          testIdPrefix="output-language"
          onClose={closeMenu}
          onChoose={(code) => {
            closeMenu();
            if (code !== language) void noteGeneration.chooseOutputLanguage(note.id, code);
          }}
        />
      )}
    </div>
  );
}
