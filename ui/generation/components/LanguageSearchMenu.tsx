// The searchable list of the output languages that a language picker opens under its button: a
// search over codes, English and native names, one button per language with the current one
// pressed. Escape closes it and goes no further (a dialog around it stays open).
import { useState } from "react";
import { t } from "../../strings/i18n";
import { searchOutputLanguages } from "../outputLanguages";

export function LanguageSearchMenu({
  current,
  onChoose,
  onClose,
  className,
  testIdPrefix,
}: {
  current: string;
  onChoose: (code: string) => void;
  onClose: () => void;
  className: string;
  testIdPrefix: string;
}) {
  const [query, setQuery] = useState("");
  const matches = searchOutputLanguages(query);
  return (
    <div className={`ui-card-bordered language-menu ${className}`} data-testid={`${testIdPrefix}-menu`}>
      <input
        type="search"
        className="ui-input language-menu-search"
        placeholder={t("enhanced.searchLanguage")}
        aria-label={t("enhanced.searchLanguage")}
        value={query}
        autoFocus
        data-testid={`${testIdPrefix}-search`}
        onChange={(event) => setQuery(event.target.value)}
        onKeyDown={(event) => {
          if (event.key !== "Escape") return;
          event.stopPropagation();
          onClose();
        }}
      />
      {matches.length === 0 ? (
        <p className="ui-micro language-menu-empty" data-testid={`${testIdPrefix}-empty`}>
          {t("enhanced.noLanguageMatch")}
        </p>
      ) : (
        <ul className="language-menu-options">
          {matches.map((language) => (
            <li key={language.code}>
              <button
                type="button"
                className="language-menu-option"
                aria-pressed={language.code === current}
                data-testid={`${testIdPrefix}-option`}
                data-language={language.code}
                onClick={() => onChoose(language.code)}
              >
                <span>{language.native}</span>
                {language.native !== language.english && <span className="ui-micro">{language.english}</span>}
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
