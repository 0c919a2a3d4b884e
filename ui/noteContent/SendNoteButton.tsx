// The note's "Send" button: sends the note to the copilot memory after the user confirms.
import type { Note } from "../notes/noteTypes";
import { useLocale, useUi } from "../window/hooks";
import { sendToKestova } from "./sendToKestova";
import { t } from "../strings/i18n";

export function SendNoteButton({ note }: { note: Note }) {
  useLocale();
  const sending = useUi((state) => state.sendingNoteId !== null);
  return (
    <button
      type="button"
      className="note-content-send"
      title={t("note.sendToKestovaTooltip")}
      disabled={sending}
      data-testid="note-send"
      onClick={() => void sendToKestova(note.id)}
    >
      {t("note.addToKestova")}
    </button>
  );
}
