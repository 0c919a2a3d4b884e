// "Export Markdown": the note's document written to the Downloads folder by the core and shown
// in the file manager (without one, the toast names the file); outside the desktop shell,
// offered as a browser download.
import type { Note } from "../notes/noteTypes";
import { errorText } from "../service/errorText";
import { invoke, isInsideDesktopShell, revealItemInDir } from "../platform/bridge";
import { t } from "../strings/i18n";
import { supplementaryText } from "../strings/supplementaryTexts";
import { exportFileName, noteExportDocument } from "./markdownExport";
import { traceNoteAction } from "./noteActionTrace";

function offerDownload(fileName: string, markdown: string): void {
  const url = URL.createObjectURL(new Blob([markdown], { type: "text/markdown;charset=utf-8" }));
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName;
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

/** Exports `note` whose Markdown is `markdown`; every outcome ends in a toast. */
export async function exportNoteMarkdown(
  note: Note,
  markdown: string,
  toast: (message: string) => void,
): Promise<void> {
  const exported = noteExportDocument(note, markdown);
  if (!exported) {
    traceNoteAction("export-md", "failed");
    toast(t("moreMenu.exportMarkdownEmpty"));
    return;
  }
  const fileName = exportFileName(note.title);
  if (!isInsideDesktopShell()) {
    offerDownload(fileName, exported);
    traceNoteAction("export-md", "saved");
    toast(t("moreMenu.noteExported"));
    return;
  }
  let path: string;
  try {
    path = await invoke<string>("export_note_markdown", { fileName, markdown: exported });
  } catch (error) {
    traceNoteAction("export-md", "failed", error);
    toast(errorText(error) || t("moreMenu.exportMarkdownFailed"));
    return;
  }
  traceNoteAction("export-md", "saved");
  try {
    await revealItemInDir(path);
    traceNoteAction("export-md", "revealed");
  } catch (error) {
    traceNoteAction("export-md", "failed", error);
    toast(supplementaryText("noteExportedAt", { path }));
    return;
  }
  toast(t("moreMenu.noteExported"));
}
