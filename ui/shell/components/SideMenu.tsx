// The side menu over everything: search, home, the note history and the account.
import { useEffect, useRef, useState } from "react";
import { t } from "../../strings/i18n";
import { useLocale, useUi } from "../../window/hooks";
import { goHome } from "../../window/navigation";
import { attachSearchShortcut } from "../shortcuts";
import { uiStore } from "../../window/uiStore";
import { UNTRANSLATED } from "../../window/untranslatedTexts";
import { AccountMenu } from "./AccountMenu";
import { HistoryList } from "./HistoryList";
import { HomeIcon, SearchIcon } from "../../window/components/icons";
import { Logo } from "../../window/components/Logo";

export function SideMenu() {
  useLocale();
  const view = useUi((state) => state.currentView);
  const [search, setSearch] = useState("");
  const searchField = useRef<HTMLInputElement>(null);
  useEffect(() => attachSearchShortcut(window, uiStore, () => searchField.current?.focus()), []);
  const close = () => uiStore.getState().setSidebarOpen(false);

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
              placeholder={t("common.search")}
              value={search}
              data-testid="side-menu-search"
              onChange={(event) => setSearch(event.target.value)}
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
        <HistoryList search={search} />
        <AccountMenu />
      </nav>
    </div>
  );
}
