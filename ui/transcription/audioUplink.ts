// The audio path of a run: PCM blocks of both tracks are brought to 16 kHz, passed through the
// voice gate, buffered until a meeting is confirmed (the newest 60 s per track), and sent as
// numbered 200 ms chunks, with a silent chunk for a track that sent nothing for a minute.
// Sent chunks are kept until a resumed meeting says which it still needs; those go again, in
// order, before anything new of their track. Everything heard, gated or not, is archived as
// 16-bit audio for the local recording.
import { audioChunkMessage, CHUNK_SAMPLES, SAMPLE_RATE } from "./clientMessages";
import { KEEPALIVE_MS, MAX_BUFFERED_SAMPLES, MAX_UNCONFIRMED_CHUNKS } from "./engineConstants";
import { int16ToBase64, resampleTo16k, toInt16 } from "./pcmEncoding";
import { SampleQueue } from "./sampleQueue";
import type { SentTimeline } from "../notes/noteTypes";
import { TrackTimeline } from "./sentTimeline";
import type { NextSeqs } from "./serverMessages";
import { TrackArchives, type ArchivedTrack } from "./trackArchive";
import { UnconfirmedChunks, type SentChunk } from "./unconfirmedChunks";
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
  /**
   * A meeting was confirmed: sends again the chunks from each track's `nextSeq` on, then the
   * backlog, and starts the keepalive; the cleanup stops the keepalive.
   */
  startStreaming(nextSeq?: NextSeqs): () => void;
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
  /** The newest audio the gate held back, sent ahead of the block that opens it. */
  preRoll: SampleQueue;
  /** Sent, not yet known to have reached the service. */
  unconfirmed: UnconfirmedChunks;
  /** Chunks are being sent again: new ones wait in `pcmBuffer` so that the order holds. */
  resending: boolean;
}

const FLUSH_BATCH = 8;
const FLUSH_PAUSE_MS = 5;
/** A silent system track still sends one block after this many held back in a row. */
const FORCED_SYSTEM_STREAK = 60;
/** Held-back blocks are traced once per this many. */
const GATE_DROP_TRACE_EVERY = 50;
/**
 * How much of what the gate held back goes ahead of the block that opens it: the soft start of
 * a word is quieter than the gate. On the recogniser bench (median over start offsets, three
 * runs) the microphone's word error rate went from 3.0–3.3 % to 2.5–2.7 % with 170 ms, and the
 * blocks of speech the gate loses from up to 5 % (as loud as RMS 0.021) to 0.4 % (RMS 0.0002);
 * the speakers' stayed within its spread (11.3–11.5 % before, 11.5–12.4 % after).
 */
const PRE_ROLL_SAMPLES = (SAMPLE_RATE * 170) / 1000;

function newTrackState(): TrackState {
  return {
    pcmBuffer: new SampleQueue(),
    seq: 0,
    lastSentAtMs: 0,
    gateOpenUntilMs: 0,
    droppedChunkStreak: 0,
    preRoll: new SampleQueue(),
    unconfirmed: new UnconfirmedChunks(MAX_UNCONFIRMED_CHUNKS),
    resending: false,
  };
}

function trackOf(source: PcmSourceName): TrackName {
  return source === "microphone" ? "mic" : "system";
}

export function createAudioUplink(hooks: AudioUplinkHooks): AudioUplink {
  let tracks: PerTrack<TrackState> = perTrack(newTrackState);
  let lastAudioSentAtMs = 0;
  /** Counts flushes: a flush stops once a newer one has begun. */
  let flushRun = 0;
  const archives = new TrackArchives();
  const timelines = perTrack(() => new TrackTimeline());

  function sendChunk(meetingId: string, track: TrackName, samples: Float32Array, now: number): void {
    const state = tracks[track];
    const seq = state.seq;
    const data = int16ToBase64(toInt16(samples));
    const sent = hooks.send(audioChunkMessage(meetingId, track, seq, data));
    state.unconfirmed.keep({ seq, data });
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
    if (buffer.length < CHUNK_SAMPLES || !meetingId || tracks[track].resending) return;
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
    const { pcmBuffer: buffer, preRoll } = tracks[track];
    const passes = passesGate(track, resampled, now);
    const preRolled = passes ? preRoll.length : 0;
    if (passes) {
      if (preRoll.length > 0) buffer.push(preRoll.take(preRoll.length));
      buffer.push(resampled);
    } else {
      preRoll.push(resampled);
      preRoll.keepNewest(PRE_ROLL_SAMPLES);
    }
    archives.append(track, toInt16(resampled));
    timelines[track].recorded(resampled.length, passes, preRolled);
    if (!hooks.meetingId()) {
      const before = buffer.length;
      buffer.keepNewest(MAX_BUFFERED_SAMPLES);
      timelines[track].took(before - buffer.length, null);
    }
    sendChunkIfReady(track);
  }

  /** The chunks of each track that the service asks for again, from its `nextSeq` on. */
  function chunksToResend(nextSeq: NextSeqs): PerTrack<SentChunk[]> {
    return { mic: resendable("mic", nextSeq.mic), system: resendable("system", nextSeq.system) };
  }

  /** A number above the track's own count belongs to a numbering this run does not hold. */
  function resendable(track: TrackName, nextSeq: number | undefined): SentChunk[] {
    const state = tracks[track];
    if (nextSeq === undefined || nextSeq > state.seq) return [];
    const chunks = state.unconfirmed.from(nextSeq);
    state.resending = chunks.length > 0;
    return chunks;
  }

  /** Sends again what the service asked for, then what was buffered while connecting, a few chunks at a time. */
  async function flushBacklog(resend: PerTrack<SentChunk[]>): Promise<void> {
    const run = ++flushRun;
    let sinceBreak = 0;
    const goesOn = async (): Promise<boolean> => {
      sinceBreak += 1;
      if (sinceBreak === FLUSH_BATCH) {
        sinceBreak = 0;
        await sleep(FLUSH_PAUSE_MS);
      }
      return run === flushRun && hooks.isSocketOpen() && hooks.meetingId() !== null;
    };
    try {
      for (const track of TRACK_NAMES) {
        const chunks = resend[track];
        if (chunks.length > 0)
          hooks.trace("audio-chunks-resent", { track, fromSeq: chunks[0].seq, count: chunks.length });
        for (const chunk of chunks) {
          const meetingId = hooks.meetingId();
          if (!meetingId) return;
          if (hooks.send(audioChunkMessage(meetingId, track, chunk.seq, chunk.data)))
            hooks.stats().chunkSent[track] += 1;
          if (!(await goesOn())) return;
        }
        tracks[track].resending = false;
        while (tracks[track].pcmBuffer.length >= CHUNK_SAMPLES && hooks.meetingId()) {
          sendChunkIfReady(track);
          if (!(await goesOn())) return;
        }
      }
    } finally {
      // A flush cut short leaves the rest to the next resume, which asks for it again.
      if (run === flushRun) for (const track of TRACK_NAMES) tracks[track].resending = false;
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
      const data = int16ToBase64(new Int16Array(CHUNK_SAMPLES));
      hooks.send(audioChunkMessage(meetingId, track, seq, data));
      state.unconfirmed.keep({ seq, data });
      state.seq += 1;
      state.lastSentAtMs = now;
      hooks.trace("track-keepalive", { track, seq });
      sentAny = true;
    }
    if (sentAny) lastAudioSentAtMs = now;
  }

  return {
    listen: () => hooks.pcm.onPcmData(onPcm),
    startStreaming(nextSeq = {}) {
      lastAudioSentAtMs = Date.now();
      const keepalive = setInterval(sendKeepalives, KEEPALIVE_MS);
      void flushBacklog(chunksToResend(nextSeq));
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
