// The meeting recordings the program writes: canonical 16 kHz mono 16-bit WAV files.
import assert from "node:assert/strict";

export const RECORDING_RATE = 16000;

/** The samples of a canonical WAV file, after checking that its header describes the file. */
export function readRecording(bytes, what) {
  assert.equal(bytes.toString("latin1", 0, 4), "RIFF", `${what}: RIFF`);
  assert.equal(bytes.readUInt32LE(4), bytes.length - 8, `${what}: RIFF size`);
  assert.equal(bytes.toString("latin1", 36, 40), "data", `${what}: data chunk`);
  assert.equal(bytes.readUInt32LE(40), bytes.length - 44, `${what}: data size`);
  assert.deepEqual(
    [bytes.readUInt16LE(22), bytes.readUInt32LE(24), bytes.readUInt16LE(34)],
    [1, RECORDING_RATE, 16],
    `${what}: format`,
  );
  return new Int16Array(bytes.buffer.slice(bytes.byteOffset + 44, bytes.byteOffset + bytes.length));
}

/** The power of `hz` in `samples` at the recording rate (Goertzel): what a tone contributes to them. */
export function tonePower(samples, hz) {
  const coefficient = 2 * Math.cos((2 * Math.PI * hz) / RECORDING_RATE);
  let previous = 0;
  let beforePrevious = 0;
  for (const sample of samples) {
    const current = sample + coefficient * previous - beforePrevious;
    beforePrevious = previous;
    previous = current;
  }
  return previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
}
