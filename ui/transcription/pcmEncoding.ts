// Conversions of float audio: to 16 kHz, to signed 16-bit, and to Base64 of its little-endian bytes.
import { SAMPLE_RATE } from "./clientMessages";

/** Linear interpolation to 16 kHz; a block already at 16 kHz is returned as it is. */
export function resampleTo16k(input: Float32Array, rate: number): Float32Array {
  if (rate === SAMPLE_RATE) return input;
  const ratio = rate / SAMPLE_RATE;
  const out = new Float32Array(Math.max(1, Math.round(input.length / ratio)));
  for (let k = 0; k < out.length; k += 1) {
    const p = k * ratio;
    const i = Math.floor(p);
    const a = input[i] ?? 0;
    const b = input[i + 1] ?? a;
    out[k] = a + (b - a) * (p - i);
  }
  return out;
}

export function toInt16(samples: Float32Array): Int16Array {
  const out = new Int16Array(samples.length);
  for (let i = 0; i < samples.length; i += 1) {
    const s = Math.max(-1, Math.min(1, samples[i]));
    out[i] = Math.trunc(s < 0 ? s * 32768 : s * 32767);
  }
  return out;
}

export function int16ToBase64(samples: Int16Array): string {
  const bytes = new Uint8Array(samples.length * 2);
  const view = new DataView(bytes.buffer);
  samples.forEach((s, i) => view.setInt16(i * 2, s, true));
  let binary = "";
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary);
}
