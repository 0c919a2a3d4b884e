// The live level of each source (0..1) as the window's router reports it, for the device
// pickers' level bars.
import { createStore } from "zustand/vanilla";
import type { PerSource } from "./audioTypes";
import type { AudioRouter } from "./audioRouter";

export interface RouterView {
  levels: PerSource<number>;
}

export const routerViewStore = createStore<RouterView>()(() => ({
  levels: { microphone: 0, system: 0 },
}));

export function startRouterView(router: AudioRouter): () => void {
  const stopLevels = router.onLevel(({ source, level }) =>
    routerViewStore.setState((state) => ({ levels: { ...state.levels, [source]: level } })),
  );
  const stopHealth = router.onHealth(() => {
    if (!router.hasRequestedSources()) routerViewStore.setState({ levels: { microphone: 0, system: 0 } });
  });
  return () => {
    stopLevels();
    stopHealth();
  };
}
