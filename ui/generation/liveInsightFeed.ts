// Live insights reaching the note: whenever a note receives new live events or agent answers,
// its enhanced note is rebuilt from them and the changed sections are highlighted.
import type { NotesStore } from "../notes/notesStore";
import type { Note } from "../notes/noteTypes";
import { changedSections } from "./changedSections";
import type { GenerationView } from "./generationStore";
import { liveInsightNote } from "./liveInsights";

function insightCount(note: Note): number {
  return (note.meetingIntelligenceEvents?.length ?? 0) + (note.meetingAgentInsights?.length ?? 0);
}

export function startLiveInsights(notes: NotesStore, view: GenerationView): () => void {
  const counts = new Map(notes.getState().notes.map((note) => [note.id, insightCount(note)]));
  return notes.subscribe((state) => {
    for (const note of state.notes) {
      const count = insightCount(note);
      const before = counts.get(note.id);
      counts.set(note.id, count);
      if (before === undefined || count <= before || note.enhanceStatus === "generating") continue;
      const next = liveInsightNote(note);
      const changed = changedSections(note.enhancedNote, next);
      if (changed.length === 0) continue;
      notes.getState().updateNote(note.id, { enhancedNote: next });
      view.highlight(note.id, changed);
    }
  });
}
