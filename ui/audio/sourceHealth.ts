// The health records of both sources: state changes with their outage bookkeeping and traces,
// and what each delivered block adds. Every change is announced to the health listeners.
import {
  perSource,
  type AudioSourceName,
  type HealthReason,
  type HealthSnapshot,
  type SourceHealth,
  type SourceState,
} from "./audioTypes";

export const SIGNAL_RMS = 0.003;

export type AudioTrace = (tag: string, text: string) => void;

export interface HealthBook {
  record(source: AudioSourceName): SourceHealth;
  setState(source: AudioSourceName, state: SourceState, reason?: HealthReason): void;
  /** Notes a delivered block and its RMS; announces health after the first block since the reset. */
  noteBlock(source: AudioSourceName, sampleCount: number, sampleRate: number, rms: number): void;
  reset(): void;
  snapshot(): HealthSnapshot;
}

export function freshHealth(): SourceHealth {
  return {
    state: "disabled",
    lastPcmAt: 0,
    lastSignalAt: 0,
    samples: 0,
    sampleRate: 0,
    generation: 0,
    startedAt: 0,
    gapStartedAt: null,
  };
}

const OUTAGE_STATES: ReadonlySet<SourceState> = new Set(["recovering", "failed", "blocked"]);

export function createHealthBook(
  now: () => number,
  trace: AudioTrace,
  announce: (health: HealthSnapshot) => void,
): HealthBook {
  let records = perSource(freshHealth);

  function snapshot(): HealthSnapshot {
    return perSource((source) => ({ ...records[source] }));
  }

  return {
    record: (source) => records[source],
    setState(source, state, reason) {
      const record = records[source];
      const at = now();
      if (OUTAGE_STATES.has(state) && record.gapStartedAt === null) record.gapStartedAt = at;
      if (state === "running" && record.gapStartedAt !== null) {
        trace(`audio-${source}`, `gap-ended durationMs=${at - record.gapStartedAt}`);
        record.gapStartedAt = null;
      }
      record.state = state;
      if (reason === undefined) delete record.reason;
      else record.reason = reason;
      if (state === "running") record.startedAt = at;
      trace(`audio-${source}`, reason === undefined ? `state=${state}` : `state=${state} reason=${reason}`);
      announce(snapshot());
    },
    noteBlock(source, sampleCount, sampleRate, rms) {
      const record = records[source];
      const first = record.samples === 0;
      const at = now();
      record.lastPcmAt = at;
      record.samples += sampleCount;
      record.sampleRate = sampleRate;
      if (rms > SIGNAL_RMS) record.lastSignalAt = at;
      if (first) announce(snapshot());
    },
    reset() {
      records = perSource(freshHealth);
    },
    snapshot,
  };
}

export function newestActivity(record: SourceHealth): number {
  return Math.max(record.lastPcmAt, record.startedAt);
}
