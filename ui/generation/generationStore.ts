// What the note screen shows of generation besides the note itself: which notes are being
// enhanced right now, and which sections of which note changed a moment ago.
import { createStore } from "zustand/vanilla";
import type { NoteSectionName } from "./changedSections";

export const HIGHLIGHT_MS = 2600;

export interface GenerationViewState {
  enhancingNoteIds: string[];
  highlight: { noteId: string; sections: NoteSectionName[] } | null;
}

export function createGenerationView(highlightMs: number = HIGHLIGHT_MS) {
  const store = createStore<GenerationViewState>()(() => ({ enhancingNoteIds: [], highlight: null }));
  let highlightTimer: ReturnType<typeof setTimeout> | null = null;

  return {
    store,

    setEnhancing(noteId: string, enhancing: boolean): void {
      const others = store.getState().enhancingNoteIds.filter((id) => id !== noteId);
      store.setState({ enhancingNoteIds: enhancing ? [...others, noteId] : others });
    },

    /** Marks the sections as changed until the highlight time has passed or another highlight replaces it. */
    highlight(noteId: string, sections: NoteSectionName[]): void {
      if (sections.length === 0) return;
      if (highlightTimer !== null) clearTimeout(highlightTimer);
      store.setState({ highlight: { noteId, sections } });
      highlightTimer = setTimeout(() => {
        highlightTimer = null;
        store.setState({ highlight: null });
      }, highlightMs);
    },
  };
}

export type GenerationView = ReturnType<typeof createGenerationView>;
