// Merges one live transcript segment into a note's transcript: updates its own line, drops
// partial lines it supersedes, continues the line it goes on from, and drops echoes of the
// other track. Returns the same list when nothing changed. Lines of an earlier recording stretch
// are settled: a segment may be dropped as their repeat, but never joins, rewrites or removes them.
//
// Every rule looks only at the segment's own line and the last few lines, so on a tidy
// transcript (no leftover throwaway line, no id twice) the merge works on that short tail and
// the only cost growing with the transcript is the copy that gives the result its own array.
import { isFiller, isTooShort } from "./fillerRules";
import { joinContinuation } from "./joinContinuation";
import {
  continues,
  isCoveredBy,
  isInside,
  isLongerRewrite,
  isSameUtterance,
  isSimilar,
  mutuallyCover,
  sourcesCompatible,
} from "./similarity";
import { normalise } from "./textForms";
import type { TranscriptSegment } from "./transcriptSegment";

const LOOK_BACK = 6;
/** Lines a merge can reach from the end: the look-back, plus as many again that superseding may drop. */
const TAIL = 2 * LOOK_BACK;

/** Transcripts known to hold no throwaway line and no id twice; results of a tidy merge join them. */
const tidyTranscripts = new WeakSet<readonly TranscriptSegment[]>();

function isThrowaway(line: TranscriptSegment): boolean {
  return !line.isFinal && (isFiller(line.text) || isTooShort(line.text));
}

/** `line` takes the segment's fields and text but keeps its own id and arrival time. */
function takeOver(line: TranscriptSegment, segment: TranscriptSegment, text: string): TranscriptSegment {
  return { ...segment, id: line.id, recordedAt: line.recordedAt, text };
}

function sameLine(a: TranscriptSegment, b: TranscriptSegment): boolean {
  const keys = new Set([...Object.keys(a), ...Object.keys(b)]) as Set<keyof TranscriptSegment>;
  for (const key of keys) if (a[key] !== b[key]) return false;
  return true;
}

function unchangedOrNew(before: TranscriptSegment[], after: TranscriptSegment[]): TranscriptSegment[] {
  // Untouched lines are the very same objects, so only rewritten ones are compared field by field.
  if (before.length === after.length && before.every((line, i) => line === after[i] || sameLine(line, after[i]))) {
    return before;
  }
  return after;
}

interface Outcome {
  lines: TranscriptSegment[];
  writtenId?: string;
}

function isTidy(transcript: TranscriptSegment[]): boolean {
  if (tidyTranscripts.has(transcript)) return true;
  const ids = new Set<string>();
  for (const line of transcript) {
    if (isThrowaway(line) || ids.has(line.id)) return false;
    ids.add(line.id);
  }
  tidyTranscripts.add(transcript);
  return true;
}

/** Index of the line with `id`; on a tidy transcript the search starts from the end, where live lines are. */
function indexOfId(transcript: TranscriptSegment[], id: string, tidy: boolean): number {
  if (!tidy) return transcript.findIndex((line) => line.id === id);
  for (let i = transcript.length - 1; i >= 0; i -= 1) if (transcript[i].id === id) return i;
  return -1;
}

/**
 * Merges into `lines`, a copy of the transcript's lines from some point on that holds the
 * segment's own line (at `ownIndex`, -1 when absent) and at least `TAIL` lines or all of them.
 * Its first `settled` lines belong to an earlier stretch.
 */
function merge(
  lines: TranscriptSegment[],
  segment: TranscriptSegment,
  text: string,
  ownIndex: number,
  settled: number,
): Outcome {
  const s = { ...segment, text };
  if (text === "") return { lines: lines.filter((l) => l.id !== segment.id) };

  const skip = isFiller(text) || (!segment.isFinal && isTooShort(text));
  if (ownIndex >= 0) {
    const own = lines[ownIndex];
    if (skip) {
      if (isThrowaway(own)) lines.splice(ownIndex, 1);
      return { lines };
    }
    lines[ownIndex] = { ...s, recordedAt: own.recordedAt || s.recordedAt };
    return { lines, writtenId: own.id };
  }
  if (skip) return { lines };

  const compatible = (line: TranscriptSegment) => sourcesCompatible(line.source, segment.source);
  const supersededBefore = lines.length - LOOK_BACK;
  const kept = lines.filter((line, i) => {
    if (i < settled || i < supersededBefore || !compatible(line) || !isSimilar(line.text, text)) return true;
    return line.isFinal && !(segment.isFinal && isLongerRewrite(line.text, text));
  });
  // Lines are only ever dropped after the settled ones, which therefore keep their places.
  const isSettled = (index: number) => index < settled;

  const lastIndex = kept.length - 1;
  const last = kept[lastIndex];
  if (last && compatible(last) && !isSettled(lastIndex)) {
    if (segment.isFinal && isLongerRewrite(last.text, text)) {
      kept[lastIndex] = s;
      return { lines: kept, writtenId: s.id };
    }
    const covered =
      isCoveredBy(last.text, text) || isInside(last.text, text) || normalise(last.text) === normalise(text);
    if (covered || isSameUtterance(last.text, text)) {
      if (segment.isFinal && !last.isFinal) {
        const useNew =
          isLongerRewrite(last.text, text) || text.length >= 0.6 * last.text.length || !isCoveredBy(last.text, text);
        kept[lastIndex] = takeOver(last, s, useNew ? text : last.text);
        return { lines: kept, writtenId: last.id };
      }
      if (covered) return { lines: kept };
    }
    if (continues(last.text, text)) {
      const joined = joinContinuation(last.text, text);
      if (joined !== last.text) {
        // A settled line stays settled when a partial result goes on from it: otherwise the
        // next partial would drop it as an unfinished duplicate and its start would be lost.
        kept[lastIndex] = { ...takeOver(last, s, joined), isFinal: last.isFinal || segment.isFinal };
        return { lines: kept, writtenId: last.id };
      }
    }
  }

  for (let i = kept.length - 1; i >= Math.max(0, kept.length - LOOK_BACK); i -= 1) {
    const line = kept[i];
    if (isSettled(i)) {
      // Only a plain repeat of a settled line, or its echo on the other track, is dropped: any word more is kept.
      if (compatible(line) ? isInside(line.text, text) : mutuallyCover(line.text, text)) return { lines: kept };
      continue;
    }
    const promote = () => {
      if (segment.isFinal && !line.isFinal) {
        kept[i] = takeOver(line, s, text);
        return { lines: kept, writtenId: line.id };
      }
      return { lines: kept };
    };
    if (normalise(line.text) === normalise(text)) return promote();
    if (compatible(line)) {
      if (segment.isFinal && isLongerRewrite(line.text, text)) {
        kept.splice(i, 1);
        break;
      }
      if (isCoveredBy(line.text, text) || isInside(line.text, text)) return promote();
    } else if (mutuallyCover(line.text, text)) {
      return { lines: kept };
    }
  }

  kept.push(s);
  return { lines: kept, writtenId: s.id };
}

/**
 * A copy of `transcript` whose lines from `start` on are `tail`. Copying the whole array first
 * and then overwriting the tail is several times faster than gluing two slices together.
 */
function withTail(transcript: TranscriptSegment[], start: number, tail: TranscriptSegment[]): TranscriptSegment[] {
  const kept = transcript.length - start;
  const result = transcript.concat(tail.slice(kept));
  for (let i = 0; i < Math.min(kept, tail.length); i += 1) result[start + i] = tail[i];
  result.length = start + tail.length;
  return result;
}

/** `settledThroughId`: the last line of the earlier stretches, when the segment belongs to a later one. */
export function upsertTranscriptSegment(
  transcript: TranscriptSegment[],
  segment: TranscriptSegment,
  settledThroughId?: string,
): TranscriptSegment[] {
  const tidy = isTidy(transcript);
  const ownIndex = indexOfId(transcript, segment.id, tidy);
  const settledThrough = settledThroughId === undefined ? -1 : indexOfId(transcript, settledThroughId, tidy);
  // An untidy transcript is merged whole, so that its throwaway lines are cleaned up.
  const tailStart = Math.max(0, transcript.length - TAIL);
  const start = !tidy ? 0 : ownIndex >= 0 ? Math.min(ownIndex, tailStart) : tailStart;
  const before = transcript.slice(start);
  const settled = Math.max(0, settledThrough - start + 1);
  const { lines, writtenId } = merge(before.slice(), segment, segment.text.trim(), ownIndex - start, settled);
  const cleaned = lines.filter((line) => line.id === writtenId || !isThrowaway(line));
  if (unchangedOrNew(before, cleaned) === before) return transcript;

  const result = withTail(transcript, start, cleaned);
  const written = writtenId === undefined ? undefined : cleaned.find((line) => line.id === writtenId);
  if (tidy && !(written && isThrowaway(written))) tidyTranscripts.add(result);
  return result;
}
