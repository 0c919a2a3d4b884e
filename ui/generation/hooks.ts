// How views read this window's generation state.
import { useStore } from "zustand";
import type { GenerationViewState } from "./generationStore";
import { generationView } from "./generation";

export const useGenerationView = <T>(select: (state: GenerationViewState) => T): T =>
  useStore(generationView.store, select);
