// Feeds kestova-cmd one save per track every simulated 10 s of a meeting and reads the bytes the
// process handed to write(2) (wchar of /proc/PID/io) against the audio's own size.
import { spawn } from "node:child_process";
import { readFileSync, statSync } from "node:fs";
import { join } from "node:path";

const [cmd, minutesText, recordings] = process.argv.slice(2);
const minutes = Number(minutesText);
const RATE = 16000;
const STEP_SECONDS = 10;

function wavBase64(seconds, seed) {
  const samples = RATE * seconds;
  const file = Buffer.alloc(44 + samples * 2);
  file.write("RIFF", 0, "latin1");
  file.writeUInt32LE(36 + samples * 2, 4);
  file.write("WAVEfmt ", 8, "latin1");
  file.writeUInt32LE(16, 16);
  file.writeUInt16LE(1, 20);
  file.writeUInt16LE(1, 22);
  file.writeUInt32LE(RATE, 24);
  file.writeUInt32LE(RATE * 2, 28);
  file.writeUInt16LE(2, 32);
  file.writeUInt16LE(16, 34);
  file.write("data", 36, "latin1");
  file.writeUInt32LE(samples * 2, 40);
  for (let i = 0; i < samples; i += 1) file.writeInt16LE(Math.round(8000 * Math.sin((i + seed) / 7)), 44 + i * 2);
  return file.toString("base64");
}

const body = wavBase64(STEP_SECONDS, 0);
const child = spawn(cmd, [], { stdio: ["pipe", "pipe", "inherit"] });
let answers = 0;
let failures = 0;
let pending = "";
child.stdout.on("data", (chunk) => {
  pending += chunk;
  let newline;
  while ((newline = pending.indexOf("\n")) >= 0) {
    const line = pending.slice(0, newline);
    pending = pending.slice(newline + 1);
    if (line.includes('"cmd":"save_meeting_audio_local"')) {
      answers += 1;
      if (line.includes('"err"')) failures += 1;
    }
  }
});

const wchar = () => Number(/wchar: (\d+)/.exec(readFileSync(`/proc/${child.pid}/io`, "utf8"))[1]);
const steps = (minutes * 60) / STEP_SECONDS;
const started = Date.now();
const baseline = wchar();
for (let step = 0; step < steps; step += 1) {
  for (const track of ["mic", "system"]) {
    const line = JSON.stringify({ cmd: "save_meeting_audio_local", args: { meetingId: "bench", track, bodyBase64: body } });
    if (!child.stdin.write(`${line}\n`)) await new Promise((resolve) => child.stdin.once("drain", resolve));
  }
}
while (answers < steps * 2) await new Promise((resolve) => setTimeout(resolve, 20));
const written = wchar() - baseline - steps * 2 * 200; // less the answer lines (about 200 bytes each)
child.stdin.end();
await new Promise((resolve) => child.once("exit", resolve));

const audioBytes = minutes * 60 * RATE * 2 * 2;
const files = ["mic", "system"].map((track) => statSync(join(recordings, "bench", `${track}.wav`)).size);
console.log(
  `${minutes} min, 2 tracks saved every ${STEP_SECONDS} s (${steps * 2} saves, ${failures} failed) in ` +
    `${((Date.now() - started) / 1000).toFixed(1)} s: ${(written / 1e6).toFixed(1)} MB written for ` +
    `${(audioBytes / 1e6).toFixed(1)} MB of audio, ratio ${(written / audioBytes).toFixed(3)} (goal <= 1.1); ` +
    `files ${files.join(" + ")} bytes`,
);
