// The audio path of a run: PCM blocks of both tracks are brought to 16 kHz, buffered until a
// meeting is confirmed (the newest 60 s per track), and sent as numbered 200 ms chunks.
import { audioChunkMessage, CHUNK_SAMPLES } from "./clientMessages";
import { int16ToBase64, resampleTo16k, toInt16 } from "./pcmEncoding";
import type { PcmSourceName, TranscriptEngine } from "./transcriptEngine";
import { TRACK_NAMES, type TrackName } from "./transcriptTypes";
import { sleep } from "./waiter";

export const MAX_BUFFERED_SAMPLES = 960000;
export const KEEPALIVE_MS = 60000;
const FLUSH_BATCH = 8;
const FLUSH_PAUSE_MS = 5;

function trackOf(source: PcmSourceName): TrackName {
  return source === "microphone" ? "mic" : "system";
}

function sendChunk(engine: TranscriptEngine, track: TrackName, samples: Float32Array, now: number): void {
  const state = engine.tracks[track];
  const seq = state.seq;
  const sent = engine.send(audioChunkMessage(engine.meetingId!, track, seq, int16ToBase64(toInt16(samples))));
  state.seq += 1;
  state.lastSentAtMs = now;
  engine.lastAudioSentAtMs = now;
  if (sent) {
    const stats = engine.traceStats;
    stats.chunkSent[track] += 1;
    stats.lastChunkSentAtMs = now;
    if (seq % 25 === 0) engine.trace("audio-chunk-sent", { track, seq, chunkSent: stats.chunkSent[track] });
  }
}

/** Cuts and sends one chunk when a whole one is buffered and a meeting is confirmed. */
export function sendChunkIfReady(engine: TranscriptEngine, track: TrackName): void {
  const buffer = engine.tracks[track].pcmBuffer;
  if (buffer.length < CHUNK_SAMPLES || !engine.meetingId) return;
  sendChunk(engine, track, buffer.take(CHUNK_SAMPLES), Date.now());
}

function onPcm(engine: TranscriptEngine, samples: Float32Array, sampleRate: number, source: PcmSourceName): void {
  if (!engine.running) return;
  const track = trackOf(source);
  if (track === "mic" && engine.systemOnly) return;
  if (track === "system" && !engine.environment.pcm.isSystemCaptureActive()) return;
  engine.traceStats.pcmIn[track] += 1;
  engine.traceStats.lastPcmAtMs = Date.now();
  const buffer = engine.tracks[track].pcmBuffer;
  buffer.push(resampleTo16k(samples, sampleRate));
  if (!engine.meetingId) buffer.keepNewest(MAX_BUFFERED_SAMPLES);
  sendChunkIfReady(engine, track);
}

/** Listens to PCM from now on, replacing an earlier subscription. */
export function subscribePcm(engine: TranscriptEngine): void {
  engine.pcmUnsubscribe?.();
  engine.pcmUnsubscribe = engine.environment.pcm.onPcmData((samples, rate, source) => onPcm(engine, samples, rate, source));
}

/** Sends what was buffered while connecting, a few chunks at a time. */
export async function flushBacklog(engine: TranscriptEngine): Promise<void> {
  let sinceBreak = 0;
  for (const track of TRACK_NAMES) {
    while (engine.tracks[track].pcmBuffer.length >= CHUNK_SAMPLES && engine.meetingId) {
      sendChunkIfReady(engine, track);
      sinceBreak += 1;
      if (sinceBreak === FLUSH_BATCH) {
        sinceBreak = 0;
        await sleep(FLUSH_PAUSE_MS);
        if (!engine.isSocketOpen()) return;
      }
    }
  }
}

/** Sends a silent chunk on each track of the run that has sent nothing for a minute. */
function sendKeepalives(engine: TranscriptEngine): void {
  if (!engine.running || !engine.meetingId || !engine.isSocketOpen()) return;
  const now = Date.now();
  let sentAny = false;
  for (const track of engine.currentTracks()) {
    const state = engine.tracks[track];
    const last = state.lastSentAtMs || engine.lastAudioSentAtMs || 0;
    if (last !== 0 && now - last < KEEPALIVE_MS) continue;
    const seq = state.seq;
    engine.send(audioChunkMessage(engine.meetingId, track, seq, int16ToBase64(new Int16Array(CHUNK_SAMPLES))));
    state.seq += 1;
    state.lastSentAtMs = now;
    engine.trace("track-keepalive", { track, seq });
    sentAny = true;
  }
  if (sentAny) engine.lastAudioSentAtMs = now;
}

export function startKeepalive(engine: TranscriptEngine): void {
  stopKeepalive(engine);
  engine.keepaliveTimer = setInterval(() => sendKeepalives(engine), KEEPALIVE_MS);
}

export function stopKeepalive(engine: TranscriptEngine): void {
  if (engine.keepaliveTimer !== null) clearInterval(engine.keepaliveTimer);
  engine.keepaliveTimer = null;
}
