// One note of the history: status dot, title and time; opens the note, offers deletion.
import { t } from "../../strings/i18n";
import type { Note } from "../../notes/noteTypes";
import { noteRowTime } from "../dates";
import { confirmAndDeleteNote, SIDEBAR_DELETE_TEXTS } from "../../noteContent/deleteNoteFlow";
import { useLocale, useNotes, useUi } from "../../window/hooks";
import { openNote } from "../../window/navigation";
import { CheckIcon, TrashIcon } from "../../window/components/icons";

export function HistoryRow({ note }: { note: Note }) {
  const locale = useLocale();
  const inNoteView = useUi((state) => state.currentView === "note");
  const activeNoteId = useNotes((state) => state.activeNoteId);
  const shown = inNoteView && activeNoteId === note.id;
  return (
    <div
      className={shown ? "shell-history-row shell-history-row-active" : "shell-history-row"}
      data-testid="history-row"
      data-note-id={note.id}
    >
      <button type="button" className="shell-history-open" onClick={() => void openNote(note.id)}>
        <span className={note.status === "sent" ? "shell-dot shell-dot-sent" : "shell-dot"}>
          {note.status === "sent" && <CheckIcon size={9} />}
        </span>
        <span className="shell-history-title">{note.title}</span>
        <span className="ui-micro shell-history-time">{noteRowTime(note.updatedAt, locale)}</span>
      </button>
      <button
        type="button"
        className="ui-icon-btn shell-history-delete"
        aria-label={t("sidebar.deleteNote")}
        title={t("sidebar.deleteNote")}
        data-testid="history-delete"
        onClick={() => void confirmAndDeleteNote(note, SIDEBAR_DELETE_TEXTS)}
      >
        <TrashIcon />
      </button>
    </div>
  );
}
