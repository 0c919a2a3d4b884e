// Opening a search result: the note, and for a transcript line its panel at that line.
import { openNote } from "../window/navigation";
import { uiStore } from "../window/uiStore";
import type { SearchResult } from "./searchResults";

export async function openSearchResult(result: SearchResult): Promise<void> {
  const opened = await openNote(result.note.id);
  if (opened === null || !result.line) return;
  uiStore.getState().focusTranscriptLine({ lineId: result.line.id, text: result.line.text });
}
