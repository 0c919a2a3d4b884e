// The note's title: typed straight into the note; Enter commits it, Escape or leaving the field
// only ends editing.
import { useRef } from "react";
import type { Note } from "../../notes/noteTypes";
import { t } from "../../strings/i18n";
import { noteEditing } from "../noteScreen";

export function NoteTitleField({ note }: { note: Note }) {
  const titleAtStart = useRef(note.title);
  return (
    <input
      className="ui-input-title note-screen-title"
      data-testid="note-title"
      aria-label={t("note.titleEnterToSave")}
      title={t("note.titleEnterToSave")}
      value={note.title}
      onFocus={() => {
        titleAtStart.current = note.title;
      }}
      onChange={(event) => noteEditing.typeTitle(note.id, event.target.value)}
      onKeyDown={(event) => {
        if (event.key === "Enter") {
          event.preventDefault();
          const before = titleAtStart.current;
          titleAtStart.current = note.title;
          void noteEditing.commitTitle(note.id, before);
        } else if (event.key === "Escape") {
          event.currentTarget.blur();
        }
      }}
    />
  );
}
