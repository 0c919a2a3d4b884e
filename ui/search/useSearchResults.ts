// The search results for the typed text, following the index as it changes; a newer query
// replaces the answer of an older one still being read.
import { useEffect, useState } from "react";
import { useStore } from "zustand";
import type { Note } from "../notes/noteTypes";
import { searchNotes, type SearchResult } from "./searchResults";
import { searchStore } from "./searchStore";

export interface SearchAnswer {
  /** The trimmed query the results are for. */
  query: string;
  results: SearchResult[];
  /** The index is still being loaded. */
  loading: boolean;
}

export function useSearchResults(query: string, notes: readonly Note[]): SearchAnswer {
  const index = useStore(searchStore, (state) => state.index);
  const storage = useStore(searchStore, (state) => state.storage);
  const revision = useStore(searchStore, (state) => state.revision);
  const trimmed = query.trim();
  const [answer, setAnswer] = useState<SearchAnswer>({ query: "", results: [], loading: false });
  useEffect(() => {
    if (!trimmed || !index || !storage) return;
    let current = true;
    searchNotes(trimmed, index, storage, notes).then(
      (results) => current && setAnswer({ query: trimmed, results, loading: false }),
      () => current && setAnswer({ query: trimmed, results: [], loading: false }),
    );
    return () => {
      current = false;
    };
  }, [trimmed, index, storage, revision, notes]);
  if (!trimmed) return { query: "", results: [], loading: false };
  if (!index || !storage) return { query: trimmed, results: [], loading: true };
  return answer.query === trimmed ? answer : { ...answer, loading: answer.results.length === 0 };
}
