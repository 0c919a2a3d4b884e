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
