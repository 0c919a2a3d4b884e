// One window of a meeting track's local audio as the core reads it: at most a few seconds of
// 16-bit mono samples at 16 kHz from a position in the track's file.
import { NOT_INSIDE_DESKTOP_SHELL } from "../platform/bridge";
import type { TrackName } from "../transcription/transcriptTypes";

/** The longest window the core reads in one call. */
export const AUDIO_WINDOW_MAX_MS = 5000;

/** The core's answer to `read_meeting_audio_window`. */
export interface AudioWindowAnswer {
  pcmBase64: string;
  sampleRate: number;
  startMs: number;
  samples: number;
  trackMs: number;
  damaged: boolean;
}

export interface AudioWindow {
  samples: Int16Array;
  /** The length of the whole track's file. */
  trackMs: number;
  /** The file's header did not describe its samples: only what is valid was read. */
  damaged: boolean;
}

export type ReadAudioWindow = (
  meetingId: string,
  track: TrackName,
  startMs: number,
  lengthMs: number,
) => Promise<AudioWindow>;

/** The samples of a window answer. */
export function audioWindowOf(answer: AudioWindowAnswer): AudioWindow {
  const bytes = Uint8Array.from(atob(answer.pcmBase64), (character) => character.charCodeAt(0));
  const samples = new Int16Array(Math.floor(bytes.length / 2));
  const view = new DataView(bytes.buffer);
  for (let i = 0; i < samples.length; i += 1) samples[i] = view.getInt16(i * 2, true);
  return { samples, trackMs: answer.trackMs, damaged: answer.damaged };
}

/** The core's error text: the bridge rejects with it as it is. */
const errorText = (error: unknown) => (error instanceof Error ? error.message : String(error));

/**
 * The read failed because the track's file is not on this device (never saved, or deleted), or
 * because the page runs without the desktop shell, which holds the files.
 */
export function isMissingAudio(error: unknown): boolean {
  const text = errorText(error);
  return text.startsWith("No local audio") || text === NOT_INSIDE_DESKTOP_SHELL;
}

/** The read failed because the window starts at or after the end of the track's file. */
export function isPastTheEnd(error: unknown): boolean {
  return errorText(error).startsWith("The audio window starts after the end of the recording");
}
