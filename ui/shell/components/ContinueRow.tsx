// One note to continue: title, first participant and time; a menu with sharing and deletion.
import { useState } from "react";
import type { Note } from "../../notes/noteTypes";
import { t } from "../../strings/i18n";
import { noteRowTime } from "../dates";
import { confirmAndDeleteNote, HOME_DELETE_TEXTS } from "../../noteContent/deleteNoteFlow";
import { useLocale } from "../../window/hooks";
import { openNote } from "../../window/navigation";
import { shareToKestova } from "../../noteContent/sendToKestova";
import { supplementaryText } from "../../strings/supplementaryTexts";
import { MoreIcon } from "../../window/components/icons";

export function ContinueRow({ note }: { note: Note }) {
  const locale = useLocale();
  const [menuOpen, setMenuOpen] = useState(false);
  const who = note.participants?.[0]?.name || supplementaryText("me");
  return (
    <div className="shell-continue-row" data-testid="continue-row" data-note-id={note.id}>
      <button
        type="button"
        className="shell-continue-open"
        title={t("home.openNoteFor", { title: note.title })}
        onClick={() => void openNote(note.id)}
      >
        <span className="ui-subheading shell-continue-title">{note.title}</span>
        <span className="ui-micro">
          {who} · {noteRowTime(note.updatedAt, locale)}
        </span>
      </button>
      <div className="shell-continue-actions">
        <button
          type="button"
          className="ui-icon-btn"
          aria-label={t("note.moreOptions")}
          title={t("note.moreOptions")}
          aria-expanded={menuOpen}
          data-testid="continue-more"
          onClick={() => setMenuOpen(!menuOpen)}
        >
          <MoreIcon />
        </button>
        {menuOpen && (
          <div className="shell-row-menu ui-card-bordered" role="menu">
            <button
              type="button"
              role="menuitem"
              className="shell-menu-item"
              data-testid="continue-share"
              onClick={() => {
                setMenuOpen(false);
                void shareToKestova(note);
              }}
            >
              {t("kestova.title")}
            </button>
            <button
              type="button"
              role="menuitem"
              className="shell-menu-item"
              data-testid="continue-delete"
              onClick={() => {
                setMenuOpen(false);
                void confirmAndDeleteNote(note, HOME_DELETE_TEXTS);
              }}
            >
              {t("moreMenu.moveToTrash")}
            </button>
          </div>
        )}
      </div>
    </div>
  );
}
