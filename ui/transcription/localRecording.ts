// The meeting audio on this device. While a stretch records, what the tracks heard is handed to
// the core at least every 10 s, so a crash loses at most the last seconds and the page never
// holds more than that; at pause or stop the rest follows, with the texts, toast and results of
// the whole stretch. The core appends every save of a meeting and track to the same file.
import { createOperationChain } from "../common/operationChain";
import { errorText } from "../service/errorText";
import { t } from "../strings/i18n";
import { SAMPLE_RATE } from "./clientMessages";
import { materializeArchiveTrack, type ArchivedTrack } from "./trackArchive";
import { TRACK_NAMES, type LiveTranscriptCallbacks, type PerTrack, type TrackName } from "./transcriptTypes";
import { sleep } from "./waiter";
import { base64InSlices, WAV_HEADER_BYTES, wavFile } from "./wavEncoding";

export const HAND_OVER_INTERVAL_MS = 10000;

export interface SavedTrack {
  track: TrackName;
  path: string;
  /** Size of the stretch as one WAV file. */
  sizeBytes: number;
  durationSeconds: number;
  /**
   * Where the stretch begins among the samples of "{track}.wav"; null when its audio is not
   * all there in one piece (a part went to a file of its own).
   */
  startSample: number | null;
}

export interface SaveResult {
  path: string;
  sizeBytes: number;
  /** Where the saved samples begin among those of the file at `path`. */
  startSample: number;
}

export interface LocalRecordingHooks {
  /** Whether this page can save at all (inside the desktop shell). */
  canSave(): boolean;
  save(meetingId: string, track: TrackName, bodyBase64: string): Promise<SaveResult>;
  toast(text: string): void;
}

/** Where the end of a stretch reports its progress and failure. */
export type SaveReport = Pick<LiveTranscriptCallbacks, "onSaveProgress" | "onError">;

export interface LocalRecording {
  /** Hands `archive` of `meetingId` to the core without a word to the user. */
  handOver(meetingId: string, archive: ArchivedTrack[]): Promise<void>;
  /** Saves the rest of the stretch and reports it; answers the tracks of the stretch saved. */
  finish(meetingId: string, archive: ArchivedTrack[], report: SaveReport): Promise<SavedTrack[]>;
}

/** The part of a stretch already on disk, per track. */
interface StretchTrack {
  samples: number;
  path: string | null;
  startSample: number | null;
}

function isTrackFile(path: string, track: TrackName): boolean {
  return path.split(/[\\/]/).at(-1) === `${track}.wav`;
}

/** The track after one more save of `samples` samples: its start stays known while the saves follow each other in the track's file. */
function afterSave(before: StretchTrack, track: TrackName, saved: SaveResult, samples: number): StretchTrack {
  const follows =
    before.samples === 0
      ? isTrackFile(saved.path, track)
      : before.startSample !== null && saved.startSample === before.startSample + before.samples;
  const startSample = !follows ? null : before.samples === 0 ? saved.startSample : before.startSample;
  return { samples: before.samples + samples, path: saved.path, startSample };
}

interface Stretch {
  meetingId: string;
  tracks: PerTrack<StretchTrack>;
  /** Audio whose save failed, tried again first. */
  unsaved: PerTrack<Int16Array[]>;
}

function newStretch(meetingId: string): Stretch {
  return {
    meetingId,
    tracks: {
      mic: { samples: 0, path: null, startSample: null },
      system: { samples: 0, path: null, startSample: null },
    },
    unsaved: { mic: [], system: [] },
  };
}

export function createLocalRecording(hooks: LocalRecordingHooks): LocalRecording {
  const chain = createOperationChain();
  const stretches = new Map<string, Stretch>();

  function stretchOf(meetingId: string): Stretch {
    let stretch = stretches.get(meetingId);
    if (!stretch) {
      stretch = newStretch(meetingId);
      stretches.set(meetingId, stretch);
    }
    return stretch;
  }

  /** What each track has to save now: audio of failed saves first, then the new archive. */
  async function pendingSamples(stretch: Stretch, archive: ArchivedTrack[]): Promise<PerTrack<Int16Array | null>> {
    const pending: PerTrack<Int16Array | null> = { mic: null, system: null };
    for (const track of TRACK_NAMES) {
      const chunks = [...stretch.unsaved[track], ...(archive.find((entry) => entry.track === track)?.chunks ?? [])];
      const sampleCount = chunks.reduce((n, chunk) => n + chunk.length, 0);
      stretch.unsaved[track] = [];
      pending[track] = await materializeArchiveTrack({ track, chunks, sampleCount });
    }
    return pending;
  }

  /** Saves one track's samples; on failure they are kept for the next attempt and the error is thrown. */
  async function saveTrack(stretch: Stretch, track: TrackName, samples: Int16Array): Promise<void> {
    try {
      const saved = await hooks.save(stretch.meetingId, track, await base64InSlices(wavFile(samples)));
      stretch.tracks[track] = afterSave(stretch.tracks[track], track, saved, samples.length);
    } catch (error) {
      stretch.unsaved[track].push(samples);
      throw error;
    }
  }

  async function handOver(meetingId: string, archive: ArchivedTrack[]): Promise<void> {
    if (!hooks.canSave()) return;
    const stretch = stretchOf(meetingId);
    const pending = await pendingSamples(stretch, archive);
    for (const track of TRACK_NAMES) {
      const samples = pending[track];
      if (!samples) continue;
      try {
        await saveTrack(stretch, track, samples);
      } catch {
        // Kept in the stretch; the next hand-over or the end of the stretch tries again.
      }
    }
  }

  async function finish(meetingId: string, archive: ArchivedTrack[], report: SaveReport): Promise<SavedTrack[]> {
    if (!hooks.canSave()) return [];
    const stretch = stretchOf(meetingId);
    stretches.delete(meetingId);
    const pending = await pendingSamples(stretch, archive);
    const totals: PerTrack<number> = {
      mic: stretch.tracks.mic.samples + (pending.mic?.length ?? 0),
      system: stretch.tracks.system.samples + (pending.system?.length ?? 0),
    };
    const total = (track: TrackName) => totals[track];
    if (TRACK_NAMES.every((track) => total(track) === 0)) return [];
    report.onSaveProgress?.(t("transcriptEngine.localSaveStarting"));
    const saved: SavedTrack[] = [];
    for (const track of TRACK_NAMES) {
      if (total(track) === 0) continue;
      await sleep(0);
      report.onSaveProgress?.(
        t("transcriptEngine.localSaveTrack", { track, seconds: Math.round(total(track) / SAMPLE_RATE) }),
      );
      const samples = pending[track];
      try {
        if (samples) await saveTrack(stretch, track, samples);
      } catch (error) {
        // What is still unsaved goes with the next stretch of this meeting.
        stretches.set(meetingId, keepUnsaved(stretch, pending, track));
        const text = errorText(error) || t("transcriptEngine.localSaveFailed");
        report.onError?.(text);
        hooks.toast(text);
        return saved;
      }
      const { path, startSample } = stretch.tracks[track];
      if (path === null) continue;
      saved.push({
        track,
        path,
        sizeBytes: WAV_HEADER_BYTES + total(track) * 2,
        durationSeconds: total(track) / SAMPLE_RATE,
        startSample,
      });
    }
    if (saved.length > 0) hooks.toast(t("transcriptEngine.localSaveRecorded"));
    return saved;
  }

  return {
    handOver: (meetingId, archive) => chain.run(() => handOver(meetingId, archive)),
    finish: (meetingId, archive, report) => chain.run(() => finish(meetingId, archive, report)),
  };
}

/** A new stretch holding the failed track's audio and that of the tracks after it. */
function keepUnsaved(failed: Stretch, pending: PerTrack<Int16Array | null>, failedTrack: TrackName): Stretch {
  const next = newStretch(failed.meetingId);
  next.unsaved[failedTrack] = failed.unsaved[failedTrack];
  for (const track of TRACK_NAMES.slice(TRACK_NAMES.indexOf(failedTrack) + 1)) {
    const samples = pending[track];
    if (samples) next.unsaved[track] = [samples];
  }
  return next;
}
