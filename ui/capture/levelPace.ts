// The capture levels reach the capture state at most LEVEL_UPDATES_PER_SECOND times a second:
// the router reports a level for every analyser tick and every audio block of each source, and
// every change of the state redraws the level meters and is sent on to the float. Changes that
// come sooner are gathered and written together once the interval is over.

export const LEVEL_UPDATES_PER_SECOND = 15;
const MIN_INTERVAL_MS = 1000 / LEVEL_UPDATES_PER_SECOND;

export interface CaptureLevels {
  micLevel: number;
  systemLevel: number;
}

export interface LevelPace {
  /** The levels as they will be written: the gathered change over the stored ones. */
  current(): CaptureLevels;
  offer(change: Partial<CaptureLevels>): void;
}

export interface LevelPaceDeps {
  now(): number;
  stored(): CaptureLevels;
  /** Writes the gathered change; not called while `accepts()` is false (the change is dropped). */
  write(change: Partial<CaptureLevels>): void;
  accepts(): boolean;
}

export function createLevelPace(deps: LevelPaceDeps): LevelPace {
  let pending: Partial<CaptureLevels> = {};
  let writtenAt = Number.NEGATIVE_INFINITY;
  let timer: ReturnType<typeof setTimeout> | null = null;
  const flush = () => {
    timer = null;
    const change = pending;
    pending = {};
    if (!deps.accepts() || Object.keys(change).length === 0) return;
    writtenAt = deps.now();
    deps.write(change);
  };
  return {
    current: () => ({ ...deps.stored(), ...pending }),
    offer(change) {
      pending = { ...pending, ...change };
      const wait = writtenAt + MIN_INTERVAL_MS - deps.now();
      // A hidden page runs its timers late, up to once a second: the levels keep their pace by
      // the events themselves, and the timer only writes the last change of a burst.
      if (wait <= 0) {
        if (timer !== null) clearTimeout(timer);
        flush();
      } else if (timer === null) {
        timer = setTimeout(flush, wait);
      }
    },
  };
}
