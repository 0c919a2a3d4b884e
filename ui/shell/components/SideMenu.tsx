// The side menu over everything: search, home, the note history and the account. With text in
// the search field the history gives way to the results of the search across every note.
import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { openSearchResult } from "../../search/openSearchResult";
import { useSearchResults } from "../../search/useSearchResults";
import { t } from "../../strings/i18n";
import { useLocale, useUi } from "../../window/hooks";
import { goHome } from "../../window/navigation";
import { attachSearchShortcut } from "../shortcuts";
import { uiStore } from "../../window/uiStore";
import { UNTRANSLATED } from "../../window/untranslatedTexts";
import { useVisibleNotes } from "../useVisibleNotes";
import { AccountMenu } from "./AccountMenu";
import { HistoryList } from "./HistoryList";
import { SearchResultList, searchRowId } from "./SearchResultList";
import { HomeIcon, SearchIcon } from "../../window/components/icons";
import { Logo } from "../../window/components/Logo";

export function SideMenu() {
  useLocale();
  const view = useUi((state) => state.currentView);
  const searchRequested = useUi((state) => state.searchRequested);
  const [search, setSearch] = useState("");
  const [selected, setSelected] = useState(0);
  const searchField = useRef<HTMLInputElement>(null);
  const notes = useVisibleNotes();
  const answer = useSearchResults(search, notes);
  const searching = search.trim().length > 0;
  useEffect(() => attachSearchShortcut(window, uiStore, () => searchField.current?.focus()), []);
  useEffect(() => {
    if (!searchRequested) return;
    searchField.current?.focus();
    searchField.current?.select();
    uiStore.getState().setSearchRequested(false);
  }, [searchRequested]);
  const close = () => uiStore.getState().setSidebarOpen(false);
  const shownSelection = Math.min(selected, Math.max(0, answer.results.length - 1));

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (!searching) return;
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      const step = event.key === "ArrowDown" ? 1 : -1;
      setSelected(Math.max(0, Math.min(answer.results.length - 1, shownSelection + step)));
    } else if (event.key === "Enter" && answer.results[shownSelection]) {
      event.preventDefault();
      void openSearchResult(answer.results[shownSelection]);
    }
  };

  return (
    <div className="shell-sidemenu-layer">
      <button
        type="button"
        className="shell-sidemenu-backdrop"
        aria-label={t("sidebar.closeMenu")}
        data-testid="side-menu-backdrop"
        onClick={close}
      />
      <nav className="shell-sidemenu" data-testid="side-menu">
        <div className="shell-sidemenu-header">
          <Logo size={22} />
          <label className="shell-search">
            <SearchIcon />
            <input
              ref={searchField}
              className="ui-input"
              type="search"
              role="combobox"
              aria-label={t("common.search")}
              aria-expanded={searching}
              aria-controls={searching ? "side-menu-search-results" : undefined}
              aria-activedescendant={searching && answer.results.length > 0 ? searchRowId(shownSelection) : undefined}
              placeholder={t("common.search")}
              value={search}
              data-testid="side-menu-search"
              onChange={(event) => {
                setSearch(event.target.value);
                setSelected(0);
              }}
              onKeyDown={onKeyDown}
            />
            <kbd className="ui-micro">{UNTRANSLATED.searchHint}</kbd>
          </label>
        </div>
        <button
          type="button"
          className={view === "home" ? "shell-menu-item shell-menu-item-active" : "shell-menu-item"}
          data-testid="side-menu-home"
          onClick={goHome}
        >
          <HomeIcon />
          <span>{t("common.home")}</span>
        </button>
        {searching ? (
          <div id="side-menu-search-results" className="shell-search-area">
            <SearchResultList
              results={answer.results}
              loading={answer.loading}
              selected={shownSelection}
              onOpen={(result) => void openSearchResult(result)}
            />
          </div>
        ) : (
          <HistoryList />
        )}
        <AccountMenu />
      </nav>
    </div>
  );
}
