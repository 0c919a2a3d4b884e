// Everything a track heard, as 16-bit blocks, kept for the local recording until it is handed
// over; and the materialising of a handed-over archive into one array.
import { TRACK_NAMES, type PerTrack, type TrackName } from "./transcriptTypes";
import { sleep } from "./waiter";

export interface ArchivedTrack {
  track: TrackName;
  chunks: Int16Array[];
  sampleCount: number;
}

/** Materialising yields to the event loop after copying this many samples. */
const YIELD_EVERY_SAMPLES = 256000;

export class TrackArchives {
  private tracks: PerTrack<{ chunks: Int16Array[]; sampleCount: number }> = {
    mic: { chunks: [], sampleCount: 0 },
    system: { chunks: [], sampleCount: 0 },
  };

  append(track: TrackName, block: Int16Array): void {
    if (block.length === 0) return;
    const archive = this.tracks[track];
    archive.chunks.push(block);
    archive.sampleCount += block.length;
  }

  sampleCount(track: TrackName): number {
    return this.tracks[track].sampleCount;
  }

  /** Forgets what the track heard so far. */
  discard(track: TrackName): void {
    this.tracks[track] = { chunks: [], sampleCount: 0 };
  }

  /** "mic" then "system": each track holding audio hands it over and starts a new, empty archive. */
  take(): ArchivedTrack[] {
    const taken: ArchivedTrack[] = [];
    for (const track of TRACK_NAMES) {
      const { chunks, sampleCount } = this.tracks[track];
      if (sampleCount === 0 || chunks.length === 0) continue;
      taken.push({ track, chunks, sampleCount });
      this.discard(track);
    }
    return taken;
  }
}

/** One contiguous array of the archive's samples in order, or null for an empty archive. */
export async function materializeArchiveTrack(entry: ArchivedTrack): Promise<Int16Array | null> {
  if (entry.sampleCount === 0 || entry.chunks.length === 0) return null;
  if (entry.chunks.length === 1) return entry.chunks[0];
  const out = new Int16Array(entry.sampleCount);
  let filled = 0;
  let sinceYield = 0;
  for (const chunk of entry.chunks) {
    const part = chunk.subarray(0, Math.min(chunk.length, entry.sampleCount - filled));
    out.set(part, filled);
    filled += part.length;
    sinceYield += part.length;
    if (sinceYield >= YIELD_EVERY_SAMPLES) {
      sinceYield = 0;
      await sleep(0);
    }
  }
  return out;
}
