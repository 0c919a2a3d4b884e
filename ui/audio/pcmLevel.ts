// Level figures of audio blocks: one pass over the samples.

export function blockRms(samples: Float32Array): number {
  let sum = 0;
  for (let i = 0; i < samples.length; i += 1) sum += samples[i] * samples[i];
  return Math.sqrt(sum / Math.max(1, samples.length));
}

/** The level shown for an RMS: eight times it, at most 1. */
export function levelOfRms(rms: number): number {
  return Math.min(1, 8 * rms);
}

/** RMS of an analyser's unsigned 8-bit time-domain bytes, centred on 128. */
export function byteWaveRms(bytes: Uint8Array): number {
  let sum = 0;
  for (let i = 0; i < bytes.length; i += 1) {
    const x = (bytes[i] - 128) / 128;
    sum += x * x;
  }
  return Math.sqrt(sum / Math.max(1, bytes.length));
}
