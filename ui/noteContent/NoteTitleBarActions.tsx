// The title bar's note actions: the "More options" menu (export, delete; Escape or a press
// outside closes it) and "Copy".
import { useRef } from "react";
import type { Note } from "../notes/noteTypes";
import { useLocale, useNotes, useUi } from "../window/hooks";
import { MoreIcon } from "../window/components/icons";
import { uiStore } from "../window/uiStore";
import { useEscapeKey } from "../window/useEscapeKey";
import { useOutsidePointer } from "../window/useOutsidePointer";
import { t } from "../strings/i18n";
import type { NoteAction } from "./noteActionTrace";
import { traceNoteAction } from "./noteActionTrace";
import { markdownOfNote } from "../generation/generation";
import { copyNoteFromTitleBar, deleteNoteFromMenu, exportNoteFromMenu } from "./noteTitleBarActions";
import "./noteContent.css";

interface MenuEntry {
  action: NoteAction;
  label: string;
  tooltip: string;
  run(): Promise<void>;
}

export function NoteTitleBarActions({ note, markdown }: { note: Note; markdown: string }) {
  useLocale();
  const open = useUi((state) => state.moreMenuOpen);
  const root = useRef<HTMLDivElement>(null);
  const close = () => uiStore.getState().setMoreMenuOpen(false);
  useOutsidePointer(root, open, close);
  useEscapeKey(open, close);
  const entries: MenuEntry[] = [
    {
      action: "export-md",
      label: "moreMenu.exportMarkdown",
      tooltip: "moreMenu.exportMarkdownTooltip",
      run: () => exportNoteFromMenu(note, markdown),
    },
    {
      action: "trash",
      label: "moreMenu.moveToTrash",
      tooltip: "moreMenu.trashTooltip",
      run: () => deleteNoteFromMenu(note),
    },
  ];
  const toggle = () => {
    if (!open) traceNoteAction("more-menu", "opened");
    uiStore.getState().setMoreMenuOpen(!open);
  };
  return (
    <div className="note-content-titlebar-actions" ref={root}>
      <button
        type="button"
        className="ui-icon-btn"
        aria-label={t("note.moreOptions")}
        title={t("note.moreOptions")}
        aria-expanded={open}
        aria-haspopup="menu"
        data-testid="note-more"
        onClick={toggle}
      >
        <MoreIcon />
      </button>
      {open && (
        <div className="shell-row-menu ui-card-bordered" role="menu" data-testid="note-more-menu">
          {entries.map((entry) => (
            <button
              key={entry.action}
              type="button"
              role="menuitem"
              className="shell-menu-item"
              title={t(entry.tooltip)}
              data-testid={`note-menu-${entry.action}`}
              onPointerDown={() => traceNoteAction(entry.action, "pointer-down")}
              onClick={() => {
                traceNoteAction(entry.action, "clicked");
                uiStore.getState().setMoreMenuOpen(false);
                void entry.run();
              }}
            >
              {t(entry.label)}
            </button>
          ))}
        </div>
      )}
      <button
        type="button"
        className="ui-icon-btn note-content-copy"
        title={t("moreMenu.copyNoteTooltip")}
        data-testid="note-copy"
        onClick={() => void copyNoteFromTitleBar(note, markdown)}
      >
        {t("note.copy")}
      </button>
    </div>
  );
}

/** The actions for the note the page shows, if any. */
export function ActiveNoteTitleBarActions() {
  const note = useNotes((state) =>
    state.notes.find((candidate) => candidate.id === state.activeNoteId && candidate.status !== "deleted"),
  );
  return note ? <NoteTitleBarActions note={note} markdown={markdownOfNote(note)} /> : null;
}
