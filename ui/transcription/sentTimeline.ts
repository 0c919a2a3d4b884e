// Where the audio a track sent to the service lies in what it recorded. The voice gate keeps
// quiet blocks back from the service and the keepalive sends silence that was never recorded,
// so the service's times (chunk numbers × 200 ms) drift from the positions in the saved file;
// this keeps, per track, the runs of sent samples and the recorded samples they were.

import type { SentRun, SentTimeline } from "../notes/noteTypes";

interface BufferedRun {
  recorded: number;
  length: number;
}

function appendRun(runs: SentRun[], run: SentRun): void {
  const last = runs.at(-1);
  if (last && last.sent + last.length === run.sent && last.recorded + last.length === run.recorded) {
    last.length += run.length;
    return;
  }
  runs.push(run);
}

/** Follows one track through a stretch: what it recorded, buffered, dropped and sent. */
export class TrackTimeline {
  /** Samples recorded since the stretch began. */
  private recordedSamples = 0;
  /** Where the samples waiting in the send buffer were recorded, oldest first. */
  private buffered: BufferedRun[] = [];
  private timelines: SentTimeline[] = [];

  /**
   * A block of `length` samples was recorded; `buffered` when it also went into the send buffer,
   * after the `preRolled` samples recorded just before it.
   */
  recorded(length: number, buffered: boolean, preRolled = 0): void {
    const from = this.recordedSamples - preRolled;
    const count = preRolled + length;
    if (buffered && count > 0) {
      const last = this.buffered.at(-1);
      if (last && last.recorded + last.length === from) last.length += count;
      else this.buffered.push({ recorded: from, length: count });
    }
    this.recordedSamples += length;
  }

  /** The oldest `count` buffered samples left the buffer; sent as from sample `sentStart` when given. */
  took(count: number, sentStart: number | null): void {
    let sent = sentStart ?? 0;
    let left = count;
    while (left > 0 && this.buffered.length > 0) {
      const run = this.buffered[0];
      const n = Math.min(left, run.length);
      if (sentStart !== null) appendRun(this.current().runs, { sent, recorded: run.recorded, length: n });
      run.recorded += n;
      run.length -= n;
      if (run.length === 0) this.buffered.shift();
      sent += n;
      left -= n;
    }
  }

  /** The chunk numbering starts again from 0 at `now`; `discarded` recorded samples were thrown away. */
  renumbered(now: Date, discarded = 0): void {
    this.recordedSamples = Math.max(0, this.recordedSamples - discarded);
    this.buffered = [];
    this.timelines.push({ startedAt: now.toISOString(), runs: [] });
  }

  /** The numberings of the stretch; the track starts a new stretch. */
  take(): SentTimeline[] {
    const taken = this.timelines.filter((timeline) => timeline.runs.length > 0);
    this.recordedSamples = 0;
    this.buffered = [];
    this.timelines = [];
    return taken;
  }

  private current(): SentTimeline {
    if (this.timelines.length === 0) this.timelines.push({ startedAt: new Date().toISOString(), runs: [] });
    return this.timelines[this.timelines.length - 1];
  }
}

/**
 * The recorded sample that sent sample `sent` was: inside a run exactly; in a gap (silence the
 * keepalive sent) the next recorded sample; after the last run the end of it. Null without runs.
 */
export function recordedSampleAt(runs: readonly SentRun[], sent: number): number | null {
  let low = 0;
  let high = runs.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (runs[mid].sent + runs[mid].length <= sent) low = mid + 1;
    else high = mid;
  }
  if (low === runs.length) {
    const last = runs.at(-1);
    return last ? last.recorded + last.length : null;
  }
  const run = runs[low];
  return run.recorded + Math.max(0, sent - run.sent);
}
