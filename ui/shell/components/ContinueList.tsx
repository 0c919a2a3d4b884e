// "Continue": the newest notes grouped by day, with the list's loading state and notices.
import { useMemo } from "react";
import { continueGroups } from "../../notes/noteLists";
import { t } from "../../strings/i18n";
import { useLocale, useMeetingListStatus } from "../../window/hooks";
import { useVisibleNotes } from "../useVisibleNotes";
import { ContinueRow } from "./ContinueRow";

export function ContinueList() {
  const locale = useLocale();
  const notes = useVisibleNotes();
  const status = useMeetingListStatus();
  const groups = useMemo(() => continueGroups(notes, locale), [notes, locale]);
  // A notice (connecting, or why loading failed) says more than the plain loading text.
  const emptyText = status.notice ?? (status.loading ? t("home.continueLoading") : t("home.noContinueNotesCloud"));
  return (
    <section className="shell-section" data-testid="continue">
      <h2 className="ui-section-heading">{t("home.continue")}</h2>
      {groups.length === 0 ? (
        <p className="ui-body" data-testid="continue-empty">
          {emptyText}
        </p>
      ) : (
        groups.map((group) => (
          <div key={group.day} className="shell-continue-day">
            <h3 className="ui-micro shell-history-label">{group.label}</h3>
            <div className="ui-card-bordered shell-continue-card">
              {group.notes.map((note) => (
                <ContinueRow key={note.id} note={note} />
              ))}
            </div>
          </div>
        ))
      )}
    </section>
  );
}
