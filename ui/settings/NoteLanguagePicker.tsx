// The enhanced-note language: a button showing the effective language that opens a searchable
// list of the output languages.
import { useRef, useState } from "react";
import { LanguageSearchMenu } from "../generation/components/LanguageSearchMenu";
import { effectiveNoteLanguage, findOutputLanguage } from "../generation/outputLanguages";
import { useLocale, useNotes } from "../window/hooks";
import { useOutsidePointer } from "../window/useOutsidePointer";
import { chooseNoteLanguage } from "./languageChoices";

export function NoteLanguagePicker({ id }: { id: string }) {
  const locale = useLocale();
  const chosen = useNotes((state) => state.settings.enhancedNoteLanguage);
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const current = effectiveNoteLanguage(chosen, locale);
  const close = () => setOpen(false);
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
        onClick={() => setOpen(!open)}
      >
        {findOutputLanguage(current)?.native}
      </button>
      {open && (
        <LanguageSearchMenu
          current={current}
          className="settings-language-menu"
          testIdPrefix="note-language"
          onClose={close}
          onChoose={(code) => {
            chooseNoteLanguage(code);
            close();
          }}
        />
      )}
    </div>
  );
}
