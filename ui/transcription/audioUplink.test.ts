// The uplink on its own: voice gate, silent chunks, chunk numbers, system audio joining, and
// the archive kept for the local recording.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createPcmFeed, type PcmFeed } from "../test-support/pcmFeed";
import { createAudioUplink, type AudioUplink } from "./audioUplink";
import { CHUNK_SAMPLES } from "./clientMessages";
import type { SentRun } from "../notes/noteTypes";
import { recordedSampleAt } from "./sentTimeline";
import { materializeArchiveTrack, type ArchivedTrack } from "./trackArchive";
import { newTraceStats, type TrackName } from "./transcriptTypes";

interface Chunk {
  track: TrackName;
  seq: number;
  timestamp_ms: number;
  samples: Int16Array;
}

let feed: PcmFeed;
let uplink: AudioUplink;
let meetingId: string | null;
let wantsSystemAudio: boolean;
let sent: Chunk[];
let traces: [string, unknown][];
let stopListening: () => void;

function decode(data: string): Int16Array {
  const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
  return new Int16Array(bytes.buffer);
}

/** A 200 ms block at 16 kHz whose every sample (and so its RMS) is `level`. */
function block(level: number, samples = CHUNK_SAMPLES): Float32Array {
  return new Float32Array(samples).fill(level);
}

function push(level: number, source: "microphone" | "system" = "microphone"): void {
  feed.push(block(level), 16000, source);
  vi.advanceTimersByTime(200);
}

beforeEach(() => {
  vi.useFakeTimers({ now: 1_000_000 });
  feed = createPcmFeed();
  feed.systemActive = true;
  meetingId = "m1";
  wantsSystemAudio = false;
  sent = [];
  traces = [];
  const stats = newTraceStats();
  uplink = createAudioUplink({
    pcm: feed.source,
    isRunning: () => true,
    isSystemOnly: () => false,
    wantsSystemAudio: () => wantsSystemAudio,
    meetingId: () => meetingId,
    currentTracks: () => ["mic", "system"],
    send: (message) => {
      const m = message as Chunk & { data: string };
      sent.push({ track: m.track, seq: m.seq, timestamp_ms: m.timestamp_ms, samples: decode(m.data) });
      return true;
    },
    isSocketOpen: () => true,
    stats: () => stats,
    trace: (event, data) => traces.push([event, data]),
  });
  stopListening = uplink.listen();
});

afterEach(() => {
  stopListening();
  vi.useRealTimers();
});

describe("the voice gate", () => {
  it.each([
    ["microphone, system audio off in settings", "microphone", false, 0.01, true],
    ["microphone, system audio on in settings", "microphone", true, 0.01, false],
    ["microphone, system audio on, loud enough", "microphone", true, 0.0225, true],
    ["microphone, system audio off, too quiet", "microphone", false, 0.0079, false],
    ["system just above its threshold", "system", false, 0.0016, true],
    ["system below it", "system", true, 0.0014, false],
  ] as const)("%s", (_, source, systemSetting, level, passes) => {
    wantsSystemAudio = systemSetting;
    push(level, source);
    expect(sent.length).toBe(passes ? 1 : 0);
  });

  it("after speech lets quiet microphone blocks through for 1500 ms, then holds them back", () => {
    push(0.1);
    for (let i = 0; i < 10; i += 1) push(0.001);
    // Speech at 0 ms opens the gate until 1500 ms: the quiet blocks at 200 … 1400 ms pass.
    expect(sent.map((c) => c.seq)).toEqual([0, 1, 2, 3, 4, 5, 6, 7]);
  });

  it("sends the newest 170 ms it held back ahead of the block that opens it, the soft start of a word", () => {
    for (let i = 0; i < 3; i += 1) push(0.001);
    push(0.1);
    push(0.1);
    const quiet = Math.trunc(0.001 * 32767);
    const loud = Math.trunc(0.1 * 32767);
    const preRoll = (16000 * 170) / 1000;
    expect(sent.map((c) => c.seq)).toEqual([0, 1]);
    const samples = [...sent[0].samples, ...sent[1].samples];
    expect(samples.slice(0, preRoll).every((s) => s === quiet)).toBe(true);
    expect(samples.slice(preRoll).every((s) => s === loud)).toBe(true);
  });

  it("sends one block of a silent system track after 60 held back in a row, and traces the drops", () => {
    for (let i = 0; i < 120; i += 1) push(0, "system");
    expect(sent.map((c) => [c.track, c.seq])).toEqual([
      ["system", 0],
      ["system", 1],
    ]);
    expect(traces.filter(([event]) => event === "force-system-chunk")).toEqual([
      ["force-system-chunk", { reason: "gate_drop_streak", streak: 60 }],
      ["force-system-chunk", { reason: "gate_drop_streak", streak: 60 }],
    ]);
    expect(traces.filter(([event]) => event === "audio-gate-drop")).toEqual([
      ["audio-gate-drop", { track: "system", count: 50 }],
      ["audio-gate-drop", { track: "system", count: 100 }],
    ]);
  });

  it("never forces a silent microphone block", () => {
    for (let i = 0; i < 120; i += 1) push(0);
    expect(sent).toEqual([]);
  });
});

describe("chunk numbers and silent chunks", () => {
  it("audio heard during a 10 s connection is sent in full and in order once the meeting is confirmed", async () => {
    meetingId = null;
    const levels = Array.from({ length: 50 }, (_, i) => 0.1 + i / 1000);
    for (const level of levels) push(level);
    expect(sent).toEqual([]);
    meetingId = "m1";
    const stopStreaming = uplink.startStreaming();
    await vi.advanceTimersByTimeAsync(100);
    stopStreaming();
    expect(sent.map((c) => c.seq)).toEqual(levels.map((_, i) => i));
    expect(sent.map((c) => c.timestamp_ms)).toEqual(levels.map((_, i) => i * 200));
    expect(sent.map((c) => c.samples[0])).toEqual(levels.map((level) => Math.trunc(level * 32767)));
  });

  it("keeps only the newest 60 s per track while no meeting is confirmed", async () => {
    meetingId = null;
    for (let i = 0; i < 310; i += 1) feed.push(block(i < 10 ? 0.5 : 0.1), 16000, "microphone");
    meetingId = "m1";
    const stopStreaming = uplink.startStreaming();
    await vi.advanceTimersByTimeAsync(1000);
    stopStreaming();
    expect(sent.length).toBe(300);
    expect(sent.every((c) => c.samples[0] === Math.trunc(0.1 * 32767))).toBe(true);
  });

  it("numbers each track on its own", () => {
    push(0.1);
    push(0.1, "system");
    push(0.1);
    expect(sent.map((c) => [c.track, c.seq])).toEqual([
      ["mic", 0],
      ["system", 0],
      ["mic", 1],
    ]);
  });

  it("sends a silent chunk on a track that sent nothing for a minute", () => {
    const stopStreaming = uplink.startStreaming();
    push(0.1);
    vi.advanceTimersByTime(60000);
    stopStreaming();
    const keepalives = sent.filter((c) => c.samples.every((s) => s === 0));
    expect(keepalives.map((c) => [c.track, c.seq])).toEqual([
      ["mic", 1],
      ["system", 0],
    ]);
    expect(keepalives.every((c) => c.samples.length === CHUNK_SAMPLES)).toBe(true);
    expect(traces.filter(([event]) => event === "track-keepalive").map(([, data]) => data)).toEqual([
      { track: "mic", seq: 1 },
      { track: "system", seq: 0 },
    ]);
  });

  it("system audio joining mid-meeting starts its numbers at 0 and drops what the track held", () => {
    meetingId = null;
    push(0.1, "system");
    meetingId = "m1";
    push(0.1, "system");
    push(0.1, "system");
    uplink.resetTrack("system");
    push(0.3, "system");
    expect(sent.map((c) => [c.seq, c.samples[0]])).toEqual([
      [0, Math.trunc(0.1 * 32767)],
      [1, Math.trunc(0.1 * 32767)],
      [0, Math.trunc(0.3 * 32767)],
    ]);
    expect(uplink.takeArchiveTracks().map((t) => [t.track, t.sampleCount])).toEqual([["system", CHUNK_SAMPLES]]);
  });
});

describe("where sent audio lies in the archive", () => {
  /** The archived samples the service's sample `sent` of `track` was, by the uplink's timeline. */
  function archivedAt(archive: Int16Array, runs: SentRun[], sentSample: number): number {
    return archive[recordedSampleAt(runs, sentSample) ?? -1];
  }

  it("every sent chunk is found where it was archived, across gated silence and a renumbered track", async () => {
    // Loud blocks carry their own level; quiet ones between them are held back once the gate closes.
    const levels = Array.from({ length: 40 }, (_, i) => (i < 4 || (i >= 20 && i < 30) ? 0.05 + i * 0.002 : 0.0001));
    for (const level of levels) push(level);
    uplink.resetTrack("system");
    for (const level of levels.slice(20, 25)) push(level, "system");
    const micChunks = sent.filter((c) => c.track === "mic");
    expect(micChunks.length).toBeLessThan(levels.length);

    const timelines = uplink.takeSentTimelines();
    const taken = uplink.takeArchiveTracks();
    const micArchive = (await materializeArchiveTrack(taken[0])) ?? new Int16Array();
    const [micTimeline] = timelines.mic;
    for (const chunk of micChunks) {
      expect(archivedAt(micArchive, micTimeline.runs, chunk.seq * CHUNK_SAMPLES)).toBe(chunk.samples[0]);
      expect(archivedAt(micArchive, micTimeline.runs, chunk.seq * CHUNK_SAMPLES + CHUNK_SAMPLES - 1)).toBe(
        chunk.samples[CHUNK_SAMPLES - 1],
      );
    }
    // The last loud stretch was sent after gated silence: the service's time is earlier than the file's.
    const last = micChunks.at(-1);
    expect(recordedSampleAt(micTimeline.runs, (last?.seq ?? 0) * CHUNK_SAMPLES)).toBeGreaterThan(
      (last?.seq ?? 0) * CHUNK_SAMPLES,
    );

    const systemArchive = (await materializeArchiveTrack(taken[1])) ?? new Int16Array();
    expect(timelines.system.map((timeline) => timeline.runs[0].sent)).toEqual([0]);
    for (const chunk of sent.filter((c) => c.track === "system")) {
      expect(archivedAt(systemArchive, timelines.system[0].runs, chunk.seq * CHUNK_SAMPLES)).toBe(chunk.samples[0]);
    }
    expect(uplink.takeSentTimelines()).toEqual({ mic: [], system: [] });
  });
});

describe("the archive for the local recording", () => {
  it("keeps everything heard, gated or not, at 16 kHz and 16 bits, mic first", async () => {
    meetingId = null;
    feed.push(block(0.5, 4096 * 3), 48000, "system");
    push(0);
    push(-1.5);
    const taken = uplink.takeArchiveTracks();
    expect(taken.map((t) => [t.track, t.sampleCount, t.chunks.length])).toEqual([
      ["mic", 2 * CHUNK_SAMPLES, 2],
      ["system", 4096, 1],
    ]);
    const mic = await materializeArchiveTrack(taken[0]);
    expect(mic?.length).toBe(2 * CHUNK_SAMPLES);
    expect([mic?.[0], mic?.[CHUNK_SAMPLES - 1], mic?.[CHUNK_SAMPLES]]).toEqual([0, 0, -32768]);
    expect(uplink.takeArchiveTracks()).toEqual([]);
  });

  it("a 48 kHz block of 4096 samples becomes 1365 samples", () => {
    feed.push(block(0.1, 4096), 48000, "microphone");
    expect(uplink.takeArchiveTracks()[0].sampleCount).toBe(1365);
  });
});

describe("materialising an archive", () => {
  const entry = (chunks: number[][]): ArchivedTrack => ({
    track: "mic",
    chunks: chunks.map((c) => Int16Array.from(c)),
    sampleCount: chunks.reduce((n, c) => n + c.length, 0),
  });

  it.each([
    ["blocks in order", [[1, 2], [3], [4, 5, 6]], [1, 2, 3, 4, 5, 6]],
    ["one block", [[7, 8]], [7, 8]],
  ])("%s", async (_, chunks, samples) => {
    expect(Array.from((await materializeArchiveTrack(entry(chunks))) ?? [])).toEqual(samples);
  });

  it("uses a single block as it is and gives nothing for an empty archive", async () => {
    const single = entry([[1]]);
    expect(await materializeArchiveTrack(single)).toBe(single.chunks[0]);
    expect(await materializeArchiveTrack(entry([]))).toBeNull();
  });

  it("yields to the event loop while copying a long archive", async () => {
    vi.useRealTimers();
    const long = entry(Array.from({ length: 200 }, () => new Array<number>(CHUNK_SAMPLES).fill(1)));
    let ticks = 0;
    const ticker = setInterval(() => (ticks += 1), 0);
    const out = await materializeArchiveTrack(long);
    clearInterval(ticker);
    expect(out?.length).toBe(200 * CHUNK_SAMPLES);
    expect(ticks).toBeGreaterThan(0);
  });
});
