// Festival speech for the suites that record people talking, and the word error rate a
// recogniser's text has against what was said.
import { execFile } from "node:child_process";
import { mkdir, rename } from "node:fs/promises";
import { join, resolve } from "node:path";
import { promisify } from "node:util";

const run = promisify(execFile);
const repoRoot = resolve(import.meta.dirname, "..", "..");
const speechCache = join(repoRoot, "build", "service", "speech");

/**
 * A 16 kHz mono WAV of `text` spoken by a Festival voice ("slt" or "kal"), made once into the
 * build folder, at the level of a close microphone (peaks at -1 dBFS): the microphone's voice
 * gate holds back what is quieter than a person speaking into it.
 */
export async function speech(voice, text) {
  await mkdir(speechCache, { recursive: true });
  const { stdout } = await run("bash", [join(repoRoot, "service", "tests", "make_speech.sh"), speechCache, voice, text]);
  const spoken = stdout.trim();
  const loud = spoken.replace(/\.wav$/, "-loud.wav");
  // Written aside and renamed, so that a run beside this one never plays a half-written file.
  const writing = spoken.replace(/\.wav$/, `-loud-${process.pid}.wav`);
  await run("sox", [spoken, writing, "norm", "-1"]);
  await rename(writing, loud);
  return loud;
}

export const words = (text) =>
  text
    .toLowerCase()
    .replace(/[^\p{L}\p{N}\s']/gu, " ")
    .split(/\s+/)
    .filter(Boolean);

/** Word edits that turn the reference into the hypothesis, over the reference's words. */
export function wordErrorRate(reference, hypothesis) {
  const ref = words(reference);
  const hyp = words(hypothesis);
  let row = hyp.map((_, j) => j + 1);
  row.unshift(0);
  for (let i = 1; i <= ref.length; i += 1) {
    const next = [i];
    for (let j = 1; j <= hyp.length; j += 1) {
      next[j] = Math.min(row[j] + 1, next[j - 1] + 1, row[j - 1] + (ref[i - 1] === hyp[j - 1] ? 0 : 1));
    }
    row = next;
  }
  return row[hyp.length] / ref.length;
}
