// The live level of each source (0..1) as the window's router reports it, for the level bars;
// and the router's health with whether it is capturing, for the audio banner.
import { createStore } from "zustand/vanilla";
import { perSource, type HealthSnapshot, type PerSource } from "./audioTypes";
import type { AudioRouter } from "./audioRouter";
import { freshHealth } from "./sourceHealth";

export interface RouterView {
  levels: PerSource<number>;
  health: HealthSnapshot;
  /** The router has sources to capture (a capture is on). */
  capturing: boolean;
}

export const routerViewStore = createStore<RouterView>()(() => ({
  levels: { microphone: 0, system: 0 },
  health: perSource(freshHealth),
  capturing: false,
}));

export function startRouterView(router: AudioRouter): () => void {
  routerViewStore.setState({ health: router.getHealth(), capturing: router.hasRequestedSources() });
  const stopLevels = router.onLevel(({ source, level }) =>
    routerViewStore.setState((state) => ({ levels: { ...state.levels, [source]: level } })),
  );
  const stopHealth = router.onHealth((health) => {
    const capturing = router.hasRequestedSources();
    routerViewStore.setState(
      capturing ? { health, capturing } : { health, capturing, levels: { microphone: 0, system: 0 } },
    );
  });
  return () => {
    stopLevels();
    stopHealth();
  };
}
