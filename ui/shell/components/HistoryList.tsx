// The side menu's history: the user's notes by period (a search shows its results instead).
import { useMemo } from "react";
import { historyEmptyText, historyGroups } from "../../notes/noteLists";
import { useLocale } from "../../window/hooks";
import { useVisibleNotes } from "../useVisibleNotes";
import { HistoryRow } from "./HistoryRow";

export function HistoryList() {
  const locale = useLocale();
  const notes = useVisibleNotes();
  // The labels come from the string table of the interface language, so a language change
  // regroups even though `locale` is not read here.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const groups = useMemo(() => historyGroups(notes, ""), [notes, locale]);
  if (groups.length === 0) {
    return (
      <p className="ui-body shell-history-empty" data-testid="history-empty">
        {historyEmptyText("")}
      </p>
    );
  }
  return (
    <div className="shell-history" data-testid="history">
      {groups.map((group) => (
        <section key={group.period} data-testid={`history-group-${group.period}`}>
          <h3 className="ui-micro shell-history-label">{group.label}</h3>
          {group.notes.map((note) => (
            <HistoryRow key={note.id} note={note} />
          ))}
        </section>
      ))}
    </div>
  );
}
