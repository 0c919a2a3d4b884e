// The recording as the core stores it: 16 kHz mono 16-bit samples in a canonical WAV file, sent
// as Base64 text, encoded a slice at a time so a long stretch does not block the interface.
import { SAMPLE_RATE } from "./clientMessages";
import { sleep } from "./waiter";

export const WAV_HEADER_BYTES = 44;
const BASE64_SLICE_BYTES = 32768;
const YIELD_EVERY_BYTES = 524288;
const LITTLE_ENDIAN = new Uint8Array(Uint16Array.of(1).buffer)[0] === 1;

/** The samples behind a 44-byte RIFF header. */
export function wavFile(samples: Int16Array): Uint8Array {
  const dataBytes = samples.length * 2;
  const file = new Uint8Array(WAV_HEADER_BYTES + dataBytes);
  const view = new DataView(file.buffer);
  const text = (at: number, value: string) => [...value].forEach((c, i) => view.setUint8(at + i, c.charCodeAt(0)));
  text(0, "RIFF");
  view.setUint32(4, 36 + dataBytes, true);
  text(8, "WAVE");
  text(12, "fmt ");
  view.setUint32(16, 16, true);
  view.setUint16(20, 1, true);
  view.setUint16(22, 1, true);
  view.setUint32(24, SAMPLE_RATE, true);
  view.setUint32(28, SAMPLE_RATE * 2, true);
  view.setUint16(32, 2, true);
  view.setUint16(34, 16, true);
  text(36, "data");
  view.setUint32(40, dataBytes, true);
  if (LITTLE_ENDIAN) {
    file.set(new Uint8Array(samples.buffer, samples.byteOffset, dataBytes), WAV_HEADER_BYTES);
  } else {
    for (let i = 0; i < samples.length; i += 1) view.setInt16(WAV_HEADER_BYTES + i * 2, samples[i], true);
  }
  return file;
}

/** Base64 of the bytes: read 32768 bytes at a time, yielding to the event loop after every 524288. */
export async function base64InSlices(bytes: Uint8Array): Promise<string> {
  let binary = "";
  let sinceYield = 0;
  for (let at = 0; at < bytes.length; at += BASE64_SLICE_BYTES) {
    const slice = bytes.subarray(at, at + BASE64_SLICE_BYTES);
    binary += String.fromCharCode(...slice);
    sinceYield += slice.length;
    if (sinceYield >= YIELD_EVERY_BYTES) {
      sinceYield = 0;
      await sleep(0);
    }
  }
  return btoa(binary);
}
