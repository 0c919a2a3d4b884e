// Heap of the page's audio path over a long two-track capture at a simulated real rate: the
// uplink in a confirmed meeting, its archive handed over (materialised and encoded as the save
// does) every 10 s. Prints the heap after 5 and after 60 simulated minutes and the growth per
// hour (goal <= 10 MB/h). Run: cd ui && npx vitest bench --run bench/captureMemory.bench.ts
import { setFlagsFromString } from "node:v8";
import { runInNewContext } from "node:vm";
import { test, vi } from "vitest";
import { createPcmFeed } from "../test-support/pcmFeed";
import { createAudioUplink } from "../transcription/audioUplink";
import { materializeArchiveTrack } from "../transcription/trackArchive";
import { newTraceStats } from "../transcription/transcriptTypes";
import { base64InSlices, wavFile } from "../transcription/wavEncoding";

setFlagsFromString("--expose-gc");
const gc = runInNewContext("gc") as () => void;

const MIC_BLOCK = 4096;
const SYSTEM_BLOCK = 960;
const RATE = 48000;

function heapMb(): number {
  gc();
  return process.memoryUsage().heapUsed / 1e6;
}

test("page heap over 60 minutes of two-track capture", { timeout: 1_800_000 }, async () => {
  vi.useFakeTimers({ now: 0 });
  const feed = createPcmFeed();
  feed.systemActive = true;
  const uplink = createAudioUplink({
    pcm: feed.source,
    isRunning: () => true,
    isSystemOnly: () => false,
    wantsSystemAudio: () => true,
    meetingId: () => "bench",
    currentTracks: () => ["mic", "system"],
    send: () => true,
    isSocketOpen: () => true,
    stats: newTraceStats,
    trace: () => {},
  });
  const stop = uplink.listen();
  const mic = Float32Array.from({ length: MIC_BLOCK }, (_, i) => 0.1 * Math.sin(i / 5));
  const system = Float32Array.from({ length: SYSTEM_BLOCK }, (_, i) => 0.1 * Math.sin(i / 3));
  let micDue = 0;
  let systemDue = 0;
  const readings: [number, number][] = [];
  for (let second = 1; second <= 3600; second += 1) {
    for (; micDue < second * RATE; micDue += MIC_BLOCK) feed.push(mic, RATE, "microphone");
    for (; systemDue < second * RATE; systemDue += SYSTEM_BLOCK) feed.push(system, RATE, "system");
    vi.advanceTimersByTime(1000);
    if (second % 10 === 0) {
      for (const entry of uplink.takeArchiveTracks()) {
        const samples = await materializeArchiveTrack(entry);
        if (samples) await base64InSlices(wavFile(samples));
      }
    }
    if (second === 300 || second === 3600) readings.push([second / 60, heapMb()]);
  }
  stop();
  vi.useRealTimers();
  const [[, at5], [, at60]] = readings;
  console.log(
    `heap after 5 min ${at5.toFixed(1)} MB, after 60 min ${at60.toFixed(1)} MB: ` +
      `growth ${(((at60 - at5) * 60) / 55).toFixed(2)} MB/h (goal <= 10 MB/h; holding the stretch in memory ` +
      `would grow by ${((3600 * 16000 * 2 * 2) / 1e6).toFixed(0)} MB/h)`,
  );
});
