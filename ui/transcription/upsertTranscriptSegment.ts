// Merges one live transcript segment into a note's transcript: updates its own line, drops
// partial lines it supersedes, continues the line it goes on from, and drops echoes of the
// other track. Returns the same list when nothing changed.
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

function merge(transcript: TranscriptSegment[], segment: TranscriptSegment, text: string): Outcome {
  const lines = transcript.slice();
  const s = { ...segment, text };
  if (text === "") return { lines: lines.filter((l) => l.id !== segment.id) };

  const skip = isFiller(text) || (!segment.isFinal && isTooShort(text));
  const ownIndex = lines.findIndex((l) => l.id === segment.id);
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
    if (i < supersededBefore || !compatible(line) || !isSimilar(line.text, text)) return true;
    return line.isFinal && !(segment.isFinal && isLongerRewrite(line.text, text));
  });

  const lastIndex = kept.length - 1;
  const last = kept[lastIndex];
  if (last && compatible(last)) {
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

export function upsertTranscriptSegment(
  transcript: TranscriptSegment[],
  segment: TranscriptSegment,
): TranscriptSegment[] {
  const { lines, writtenId } = merge(transcript, segment, segment.text.trim());
  const cleaned = lines.filter((line) => line.id === writtenId || !isThrowaway(line));
  return unchangedOrNew(transcript, cleaned);
}
