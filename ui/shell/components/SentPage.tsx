// After a note was sent: a confirmation with the way home and back to the note.
import { notesStore } from "../../notes/notesStore";
import { t } from "../../strings/i18n";
import { useLocale } from "../../window/hooks";
import { goHome, openNote } from "../../window/navigation";
import { supplementaryText } from "../../strings/supplementaryTexts";
import { CheckIcon } from "../../window/components/icons";

function backToNote(): void {
  const active = notesStore.getState().getActiveNote();
  if (active) void openNote(active.id);
  else goHome();
}

export function SentPage() {
  useLocale();
  return (
    <main className="ui-page-main shell-sent" data-testid="sent-page">
      <span className="shell-sent-mark">
        <CheckIcon size={28} />
      </span>
      <h2 className="ui-section-heading">{t("note.sentSuccessTitle")}</h2>
      <p className="ui-body">{t("note.sentSuccessDefault")}</p>
      <div className="shell-sent-actions">
        <button type="button" className="shell-primary-btn" data-testid="sent-done" onClick={goHome}>
          {supplementaryText("done")}
        </button>
        <button type="button" className="shell-secondary-btn" data-testid="sent-back-to-note" onClick={backToNote}>
          {t("note.viewNote")}
        </button>
      </div>
    </main>
  );
}
