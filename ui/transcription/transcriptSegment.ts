// One line of a note's transcript, as the live transcript produces it and the note keeps it.
export type TranscriptSource = "microphone" | "system";

export interface TranscriptSegment {
  /** "seg_" + milliseconds + "_" + 5 base-36 characters when made here, else the service's id. */
  id: string;
  /** Seconds from the meeting start. */
  startTime: number;
  endTime?: number;
  /** ISO-8601 time at which the line was first received. */
  recordedAt: string;
  source: TranscriptSource;
  speaker?: string;
  text: string;
  isFinal: boolean;
}

export function newSegmentId(nowMs: number = Date.now()): string {
  let suffix = "";
  while (suffix.length < 5) suffix += Math.floor(Math.random() * 36).toString(36);
  return `seg_${nowMs}_${suffix}`;
}
