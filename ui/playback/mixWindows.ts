// Both tracks of a meeting heard together: each track's samples at the level they were recorded,
// summed, and clipped to full scale.

/** A track's samples placed in the mix, `offset` samples after the mix's first. */
export interface PlacedSamples {
  samples: Int16Array;
  offset: number;
}

const FULL_SCALE = 32768;

/** `length` samples from -1 to 1: the sum of the placed tracks, clipped. */
export function mixWindows(tracks: readonly PlacedSamples[], length: number): Float32Array<ArrayBuffer> {
  const mixed = new Float32Array(length);
  for (const { samples, offset } of tracks) {
    const end = Math.min(length, offset + samples.length);
    for (let i = Math.max(0, offset); i < end; i += 1) mixed[i] += samples[i - offset] / FULL_SCALE;
  }
  for (let i = 0; i < length; i += 1) mixed[i] = Math.max(-1, Math.min(1, mixed[i]));
  return mixed;
}
