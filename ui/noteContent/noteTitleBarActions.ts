// The note page's title-bar actions — "Copy", and the "More options" menu's "Export Markdown"
// and "Delete" — each writing its "[NoteAction]" lines.
import type { Note } from "../notes/noteTypes";
import { confirmAndDeleteNote, NOTE_PAGE_DELETE_TEXTS } from "./deleteNoteFlow";
import { showToast } from "../window/toast";
import { t } from "../strings/i18n";
import { supplementaryText } from "../strings/supplementaryTexts";
import { exportNoteMarkdown } from "./exportNote";
import { traceNoteAction } from "./noteActionTrace";
import { copyNoteToClipboard } from "./noteCopy";

export async function copyNoteFromTitleBar(note: Note, markdown: string): Promise<void> {
  traceNoteAction("titlebar-copy", "clicked");
  try {
    await copyNoteToClipboard(note.title, markdown);
  } catch (error) {
    traceNoteAction("titlebar-copy", "failed", error);
    showToast(supplementaryText("noteCopyFailed"));
    return;
  }
  traceNoteAction("titlebar-copy", "succeeded");
  showToast(t("moreMenu.noteCopied"));
}

export function exportNoteFromMenu(note: Note, markdown: string): Promise<void> {
  return exportNoteMarkdown(note, markdown, (message) => showToast(message));
}

export function deleteNoteFromMenu(note: Note): Promise<void> {
  return confirmAndDeleteNote(note, NOTE_PAGE_DELETE_TEXTS, (step, error) => traceNoteAction("trash", step, error));
}
