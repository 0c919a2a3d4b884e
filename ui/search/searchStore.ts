// The search of this window, as views read it: the signed-in account's index and its database
// once ready (null while signed out or still loading), and a revision that moves with every
// change of the index so that shown results follow.
import { createStore } from "zustand/vanilla";
import type { SearchIndex } from "./searchIndex";
import type { SearchStorage } from "./searchStorage";

export interface SearchState {
  accountId: string | null;
  index: SearchIndex | null;
  storage: SearchStorage | null;
  revision: number;
}

export const searchStore = createStore<SearchState>()(() => ({
  accountId: null,
  index: null,
  storage: null,
  revision: 0,
}));

export type SearchStore = typeof searchStore;
