// The audio path of a run: PCM blocks of both tracks are brought to 16 kHz, passed through the
// voice gate, buffered until a meeting is confirmed (the newest 60 s per track), and sent as
// numbered 200 ms chunks, with a silent chunk for a track that sent nothing for a minute.
// Everything heard, gated or not, is archived as 16-bit audio for the local recording.
import { audioChunkMessage, CHUNK_SAMPLES } from "./clientMessages";
import { KEEPALIVE_MS, MAX_BUFFERED_SAMPLES } from "./engineConstants";
import { int16ToBase64, resampleTo16k, toInt16 } from "./pcmEncoding";
import { SampleQueue } from "./sampleQueue";
import type { SentTimeline } from "../notes/noteTypes";
import { TrackTimeline } from "./sentTimeline";
import { TrackArchives, type ArchivedTrack } from "./trackArchive";
import { perTrack, TRACK_NAMES, type PerTrack, type Trace, type TraceStats, type TrackName } from "./transcriptTypes";
import { gateThreshold, rms, voiceGate } from "./voiceGate";
import { sleep } from "./waiter";

export type PcmSourceName = "microphone" | "system";
export type PcmListener = (samples: Float32Array, sampleRate: number, source: PcmSourceName) => void;

/** Where audio comes from: the audio source router, or a test feeding blocks by hand. */
export interface PcmSource {
  onPcmData(listener: PcmListener): () => void;
  isSystemCaptureActive(): boolean;
}

export interface AudioUplinkHooks {
  pcm: PcmSource;
  isRunning(): boolean;
  /** The run leaves the microphone out. */
  isSystemOnly(): boolean;
  /** The setting to capture system audio is on (the microphone then gates louder). */
  wantsSystemAudio(): boolean;
  /** The meeting confirmed on the current socket; no chunk is cut without one. */
  meetingId(): string | null;
  /** The tracks of the run, for the keepalive. */
  currentTracks(): TrackName[];
  send(message: unknown): boolean;
  isSocketOpen(): boolean;
  /** The run's counters. */
  stats(): TraceStats;
  trace: Trace;
}

export interface AudioUplink {
  /** Listens to PCM from now on; the cleanup stops listening. */
  listen(): () => void;
  /** A meeting was confirmed: sends the backlog and starts the keepalive; the cleanup stops the keepalive. */
  startStreaming(): () => void;
  /** Both tracks start afresh: chunk numbers from 0, nothing buffered. */
  clear(): void;
  /** One track starts afresh, its archive emptied too. */
  resetTrack(track: TrackName): void;
  /** Empties the archives of both tracks. */
  discardArchives(): void;
  /** Hands over what each track archived since the last hand-over. */
  takeArchiveTracks(): ArchivedTrack[];
  /** Where each track's sent audio lies in what it archived since the last call: at the end of a stretch. */
  takeSentTimelines(): PerTrack<SentTimeline[]>;
  /** Number of the next chunk of the track. */
  seq(track: TrackName): number;
}

interface TrackState {
  /** 16 kHz audio not yet sent. */
  pcmBuffer: SampleQueue;
  seq: number;
  lastSentAtMs: number;
  /** The voice gate stays open until this time. */
  gateOpenUntilMs: number;
  /** Blocks in a row that the gate held back. */
  droppedChunkStreak: number;
}

const FLUSH_BATCH = 8;
const FLUSH_PAUSE_MS = 5;
/** A silent system track still sends one block after this many held back in a row. */
const FORCED_SYSTEM_STREAK = 60;
/** Held-back blocks are traced once per this many. */
const GATE_DROP_TRACE_EVERY = 50;

function newTrackState(): TrackState {
  return { pcmBuffer: new SampleQueue(), seq: 0, lastSentAtMs: 0, gateOpenUntilMs: 0, droppedChunkStreak: 0 };
}

function trackOf(source: PcmSourceName): TrackName {
  return source === "microphone" ? "mic" : "system";
}

export function createAudioUplink(hooks: AudioUplinkHooks): AudioUplink {
  let tracks: PerTrack<TrackState> = perTrack(newTrackState);
  let lastAudioSentAtMs = 0;
  const archives = new TrackArchives();
  const timelines = perTrack(() => new TrackTimeline());

  function sendChunk(meetingId: string, track: TrackName, samples: Float32Array, now: number): void {
    const state = tracks[track];
    const seq = state.seq;
    const sent = hooks.send(audioChunkMessage(meetingId, track, seq, int16ToBase64(toInt16(samples))));
    state.seq += 1;
    state.lastSentAtMs = now;
    lastAudioSentAtMs = now;
    if (sent) {
      const stats = hooks.stats();
      stats.chunkSent[track] += 1;
      stats.lastChunkSentAtMs = now;
      if (seq % 25 === 0) hooks.trace("audio-chunk-sent", { track, seq, chunkSent: stats.chunkSent[track] });
    }
  }

  /** Cuts and sends one chunk when a whole one is buffered and a meeting is confirmed. */
  function sendChunkIfReady(track: TrackName): void {
    const buffer = tracks[track].pcmBuffer;
    const meetingId = hooks.meetingId();
    if (buffer.length < CHUNK_SAMPLES || !meetingId) return;
    timelines[track].took(CHUNK_SAMPLES, tracks[track].seq * CHUNK_SAMPLES);
    sendChunk(meetingId, track, buffer.take(CHUNK_SAMPLES), Date.now());
  }

  /** Whether the gate lets the block through; a silent system track is let through now and then. */
  function passesGate(track: TrackName, samples: Float32Array, now: number): boolean {
    const state = tracks[track];
    const verdict = voiceGate(rms(samples), gateThreshold(track, hooks.wantsSystemAudio()), state.gateOpenUntilMs, now);
    state.gateOpenUntilMs = verdict.openUntilMs;
    if (verdict.passes) {
      state.droppedChunkStreak = 0;
      return true;
    }
    state.droppedChunkStreak += 1;
    const stats = hooks.stats();
    stats.gateDrop[track] += 1;
    if (stats.gateDrop[track] % GATE_DROP_TRACE_EVERY === 0) {
      hooks.trace("audio-gate-drop", { track, count: stats.gateDrop[track] });
    }
    if (track === "system" && state.droppedChunkStreak >= FORCED_SYSTEM_STREAK) {
      state.droppedChunkStreak = 0;
      hooks.trace("force-system-chunk", { reason: "gate_drop_streak", streak: FORCED_SYSTEM_STREAK });
      return true;
    }
    return false;
  }

  function onPcm(samples: Float32Array, sampleRate: number, source: PcmSourceName): void {
    if (!hooks.isRunning()) return;
    const track = trackOf(source);
    if (track === "mic" && hooks.isSystemOnly()) return;
    if (track === "system" && !hooks.pcm.isSystemCaptureActive()) return;
    const now = Date.now();
    const stats = hooks.stats();
    stats.pcmIn[track] += 1;
    stats.lastPcmAtMs = now;
    const resampled = resampleTo16k(samples, sampleRate);
    const buffer = tracks[track].pcmBuffer;
    const passes = passesGate(track, resampled, now);
    if (passes) buffer.push(resampled);
    archives.append(track, toInt16(resampled));
    timelines[track].recorded(resampled.length, passes);
    if (!hooks.meetingId()) {
      const before = buffer.length;
      buffer.keepNewest(MAX_BUFFERED_SAMPLES);
      timelines[track].took(before - buffer.length, null);
    }
    sendChunkIfReady(track);
  }

  /** Sends what was buffered while connecting, a few chunks at a time. */
  async function flushBacklog(): Promise<void> {
    let sinceBreak = 0;
    for (const track of TRACK_NAMES) {
      while (tracks[track].pcmBuffer.length >= CHUNK_SAMPLES && hooks.meetingId()) {
        sendChunkIfReady(track);
        sinceBreak += 1;
        if (sinceBreak === FLUSH_BATCH) {
          sinceBreak = 0;
          await sleep(FLUSH_PAUSE_MS);
          if (!hooks.isSocketOpen()) return;
        }
      }
    }
  }

  /** Sends a silent chunk on each track of the run that has sent nothing for a minute. */
  function sendKeepalives(): void {
    const meetingId = hooks.meetingId();
    if (!hooks.isRunning() || !meetingId || !hooks.isSocketOpen()) return;
    const now = Date.now();
    let sentAny = false;
    for (const track of hooks.currentTracks()) {
      const state = tracks[track];
      const last = state.lastSentAtMs || lastAudioSentAtMs || 0;
      if (last !== 0 && now - last < KEEPALIVE_MS) continue;
      const seq = state.seq;
      hooks.send(audioChunkMessage(meetingId, track, seq, int16ToBase64(new Int16Array(CHUNK_SAMPLES))));
      state.seq += 1;
      state.lastSentAtMs = now;
      hooks.trace("track-keepalive", { track, seq });
      sentAny = true;
    }
    if (sentAny) lastAudioSentAtMs = now;
  }

  return {
    listen: () => hooks.pcm.onPcmData(onPcm),
    startStreaming() {
      lastAudioSentAtMs = Date.now();
      const keepalive = setInterval(sendKeepalives, KEEPALIVE_MS);
      void flushBacklog();
      return () => clearInterval(keepalive);
    },
    clear() {
      tracks = perTrack(newTrackState);
      lastAudioSentAtMs = 0;
      for (const track of TRACK_NAMES) timelines[track].renumbered(new Date());
    },
    resetTrack(track) {
      tracks[track] = newTrackState();
      timelines[track].renumbered(new Date(), archives.sampleCount(track));
      archives.discard(track);
    },
    discardArchives() {
      for (const track of TRACK_NAMES) {
        timelines[track].renumbered(new Date(), archives.sampleCount(track));
        archives.discard(track);
      }
    },
    takeArchiveTracks: () => archives.take(),
    takeSentTimelines: () => ({ mic: timelines.mic.take(), system: timelines.system.take() }),
    seq: (track) => tracks[track].seq,
  };
}
