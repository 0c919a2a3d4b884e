// The window's own title bar: a drag region with navigation on the left, the view's title in
// the middle and actions plus the window buttons on the right.
import { ActiveNoteTitleBarActions } from "../../noteContent/NoteTitleBarActions";
import { t } from "../../strings/i18n";
import { onTitleBarMouseDown } from "../../platform/dragRegion";
import { useLocale, useUi } from "../../window/hooks";
import { goHome, quickNote } from "../../window/navigation";
import { uiStore } from "../../window/uiStore";
import { supplementaryText } from "../../strings/supplementaryTexts";
import { BackIcon, HomeIcon, MenuIcon, QuickNoteIcon } from "../../window/components/icons";
import { WindowButtons } from "./WindowButtons";

/** `navigation` is false on the loading and sign-in screens: no menu, no note actions. */
export function TitleBar({ navigation }: { navigation: boolean }) {
  useLocale();
  const view = useUi((state) => state.currentView);
  const inNote = navigation && view === "note";
  return (
    <header className="shell-titlebar" data-testid="title-bar" onMouseDown={onTitleBarMouseDown}>
      <div className="shell-titlebar-side">
        {inNote && (
          <>
            <button
              type="button"
              className="ui-icon-btn shell-titlebar-back"
              title={t("note.backToHome")}
              data-testid="title-back"
              onClick={goHome}
            >
              <BackIcon />
              <span>{supplementaryText("back")}</span>
            </button>
            <button
              type="button"
              className="ui-icon-btn"
              aria-label={t("common.home")}
              title={t("common.home")}
              data-testid="title-home"
              onClick={goHome}
            >
              <HomeIcon />
            </button>
          </>
        )}
        {navigation && !inNote && (
          <button
            type="button"
            className="ui-icon-btn"
            aria-label={supplementaryText("openMenu")}
            title={supplementaryText("openMenu")}
            data-testid="open-menu"
            onClick={() => uiStore.getState().toggleSidebar()}
          >
            <MenuIcon />
          </button>
        )}
      </div>
      <div className="shell-titlebar-centre">
        {navigation && view === "sentSuccess" && <span className="ui-subheading">{t("app.sentTitle")}</span>}
      </div>
      <div className="shell-titlebar-side shell-titlebar-end">
        {inNote && <ActiveNoteTitleBarActions />}
        {navigation && !inNote && (
          <button
            type="button"
            className="ui-icon-btn"
            aria-label={t("app.quickNote")}
            title={t("app.quickNote")}
            data-testid="quick-note"
            onClick={() => void quickNote()}
          >
            <QuickNoteIcon />
          </button>
        )}
        <WindowButtons />
      </div>
    </header>
  );
}
