// Messages from this client to the live transcript service, field by field in wire order.
import { clientPlatform } from "../common/clientPlatform";
import type { TrackName } from "./transcriptTypes";
import type { WireLanguage } from "./wireLanguage";

export const SAMPLE_RATE = 16000;
export const CHUNK_MS = 200;
export const CHUNK_SAMPLES = (SAMPLE_RATE * CHUNK_MS) / 1000;

export type CaptureMode = "dual" | "system" | "mic";

export interface CaptureChoice {
  /** The microphone track is wanted (not excluded for the run, and switched on in settings). */
  microphone: boolean;
  /** System audio is wanted in settings or already being captured. */
  system: boolean;
}

export function captureTracks(choice: CaptureChoice): TrackName[] {
  const tracks: TrackName[] = [];
  if (choice.microphone) tracks.push("mic");
  if (choice.system) tracks.push("system");
  return tracks.length > 0 ? tracks : ["mic"];
}

export function captureMode(choice: CaptureChoice): CaptureMode {
  if (choice.microphone && choice.system) return "dual";
  return choice.system ? "system" : "mic";
}

function audioFormat(tracks: TrackName[]) {
  return { format: "pcm_s16le", sample_rate: SAMPLE_RATE, channels: 1, tracks, chunk_ms: CHUNK_MS };
}

export function meetingStartMessage(language: WireLanguage, choice: CaptureChoice) {
  return {
    type: "meeting.start",
    language,
    source: {
      client_type: "meeting-note",
      platform: clientPlatform(),
      source_app: "meetingNote",
      capture_mode: captureMode(choice),
    },
    audio: audioFormat(captureTracks(choice)),
    save_audio: false,
  };
}

export function meetingResumeMessage(meetingId: string, language: WireLanguage, tracks: TrackName[]) {
  return { type: "meeting.resume", meeting_id: meetingId, language, audio: audioFormat(tracks) };
}

export function audioChunkMessage(meetingId: string, track: TrackName, seq: number, data: string) {
  return { type: "audio.chunk", meeting_id: meetingId, track, seq, timestamp_ms: seq * CHUNK_MS, data };
}

/** The note goes with the stop as typed, unless it is blank. */
export function meetingStopMessage(meetingId: string, note: string | null) {
  return note !== null && note.trim() !== ""
    ? { type: "meeting.stop", meeting_id: meetingId, note }
    : { type: "meeting.stop", meeting_id: meetingId };
}

export function agentQuestionMessage(meetingId: string, question: string, options: unknown, nowMs: number) {
  return { type: "agent.question", meeting_id: meetingId, question, timestamp_ms: nowMs, options };
}
