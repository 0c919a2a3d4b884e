// A hand-fed audio source for the live transcript engine, and 16-bit WAV files as float samples.
import { readFileSync } from "node:fs";
import type { PcmListener, PcmSource, PcmSourceName } from "../transcription/transcriptEngine";

export interface PcmFeed {
  source: PcmSource;
  /** Whether system capture counts as running (system blocks are dropped otherwise). */
  systemActive: boolean;
  push(samples: Float32Array, sampleRate: number, source: PcmSourceName): void;
  /** Pushes 16 kHz `samples` in blocks of `blockSize`; a shorter tail is pushed as it is. */
  pushInBlocks(samples: Float32Array, blockSize: number, source: PcmSourceName): void;
}

export function createPcmFeed(): PcmFeed {
  const listeners = new Set<PcmListener>();
  const feed: PcmFeed = {
    systemActive: false,
    source: {
      onPcmData: (listener) => {
        listeners.add(listener);
        return () => listeners.delete(listener);
      },
      isSystemCaptureActive: () => feed.systemActive,
    },
    push: (samples, sampleRate, source) => {
      for (const listener of [...listeners]) listener(samples, sampleRate, source);
    },
    pushInBlocks: (samples, blockSize, source) => {
      for (let at = 0; at < samples.length; at += blockSize)
        feed.push(samples.subarray(at, at + blockSize), 16000, source);
    },
  };
  return feed;
}

/** A block of a 440 Hz tone, loud enough to count as speech. */
export function voicedBlock(samples = 3200, amplitude = 0.2): Float32Array {
  return Float32Array.from({ length: samples }, (_, i) => amplitude * Math.sin((2 * Math.PI * 440 * i) / 16000));
}

/** The samples of a mono 16-bit PCM WAV file, scaled to −1..1. */
export function readMonoWav(path: string): { samples: Float32Array; sampleRate: number } {
  const file = readFileSync(path);
  const view = new DataView(file.buffer, file.byteOffset, file.byteLength);
  if (file.toString("latin1", 0, 4) !== "RIFF" || file.toString("latin1", 8, 12) !== "WAVE")
    throw new Error(`${path} is not a WAV file`);
  let sampleRate = 0;
  for (let at = 12; at + 8 <= file.length;) {
    const id = file.toString("latin1", at, at + 4);
    const size = view.getUint32(at + 4, true);
    const body = at + 8;
    if (id === "fmt ") {
      if (
        view.getUint16(body, true) !== 1 ||
        view.getUint16(body + 2, true) !== 1 ||
        view.getUint16(body + 14, true) !== 16
      ) {
        throw new Error(`${path} is not mono 16-bit PCM`);
      }
      sampleRate = view.getUint32(body + 4, true);
    } else if (id === "data") {
      const count = Math.floor(Math.min(size, file.length - body) / 2);
      const samples = Float32Array.from({ length: count }, (_, i) => view.getInt16(body + i * 2, true) / 32768);
      return { samples, sampleRate };
    }
    at = body + size + (size % 2);
  }
  throw new Error(`${path} has no audio data`);
}
