// Saving a recording stretch: hand-overs while it records, the rest with its texts at the end,
// failures kept for the next try, nothing outside the desktop shell.
import { beforeEach, describe, expect, it } from "vitest";
import { t } from "../strings/i18n";
import { createLocalRecording, type LocalRecording } from "./localRecording";
import type { ArchivedTrack } from "./trackArchive";
import type { TrackName } from "./transcriptTypes";
import { base64InSlices, wavFile } from "./wavEncoding";

interface Body {
  meetingId: string;
  track: TrackName;
  riff: string;
  riffSize: number;
  dataSize: number;
  samples: Int16Array;
}

let bodies: Body[];
let failing: string | null;
/** Samples in each file so far, as the core's files grow. */
let fileSamples: Map<string, number>;
/** The next save goes to a file of its own, as the core does with a stretch it cannot append. */
let nextInOwnFile: boolean;
let insideShell: boolean;
let toasts: string[];
let statuses: string[];
let errors: string[];
let recording: LocalRecording;

function parseWav(meetingId: string, track: TrackName, base64: string): Body {
  const bytes = new Uint8Array(Buffer.from(base64, "base64"));
  const view = new DataView(bytes.buffer);
  return {
    meetingId,
    track,
    riff: String.fromCharCode(...bytes.subarray(0, 4)),
    riffSize: view.getUint32(4, true),
    dataSize: view.getUint32(40, true),
    samples: new Int16Array(bytes.slice(44).buffer),
  };
}

const archive = (track: TrackName, samples: number, value = 1): ArchivedTrack => ({
  track,
  chunks: [new Int16Array(samples).fill(value)],
  sampleCount: samples,
});

const report = { onSaveProgress: (text: string) => statuses.push(text), onError: (text: string) => errors.push(text) };

beforeEach(() => {
  bodies = [];
  failing = null;
  fileSamples = new Map();
  nextInOwnFile = false;
  insideShell = true;
  toasts = [];
  statuses = [];
  errors = [];
  recording = createLocalRecording({
    canSave: () => insideShell,
    save: async (meetingId, track, bodyBase64) => {
      if (failing !== null) throw failing;
      const body = parseWav(meetingId, track, bodyBase64);
      bodies.push(body);
      const path = nextInOwnFile ? `/rec/${meetingId}/${track}-2.wav` : `/rec/${meetingId}/${track}.wav`;
      nextInOwnFile = false;
      const startSample = fileSamples.get(path) ?? 0;
      fileSamples.set(path, startSample + body.samples.length);
      return { path, sizeBytes: 0, startSample };
    },
    toast: (text) => toasts.push(text),
  });
});

describe("a recording stretch", () => {
  it("of 90 s of microphone, handed over every 10 s, is one 90 s mic recording of 2880044 bytes", async () => {
    for (let i = 0; i < 8; i += 1) await recording.handOver("m1", [archive("mic", 160000, i)]);
    expect(statuses).toEqual([]);
    expect(toasts).toEqual([]);
    const saved = await recording.finish("m1", [archive("mic", 160000, 8)], report);
    expect(saved).toEqual([
      { track: "mic", path: "/rec/m1/mic.wav", sizeBytes: 2880044, durationSeconds: 90, startSample: 0 },
    ]);
    expect(statuses).toEqual([t("transcriptEngine.localSaveStarting"), "Saving mic track (90s)…"]);
    expect(toasts).toEqual([t("transcriptEngine.localSaveRecorded")]);
    expect(bodies.map((b) => [b.riff, b.riffSize, b.dataSize, b.samples.length, b.samples[0]])).toEqual(
      Array.from({ length: 9 }, (_, i) => ["RIFF", 36 + 320000, 320000, 160000, i]),
    );
  });

  it("saves mic then system and reports each whole track", async () => {
    await recording.handOver("m1", [archive("system", 32000)]);
    const saved = await recording.finish("m1", [archive("mic", 8000), archive("system", 16000)], report);
    expect(saved.map((s) => [s.track, s.sizeBytes, s.durationSeconds])).toEqual([
      ["mic", 44 + 16000, 0.5],
      ["system", 44 + 96000, 3],
    ]);
    expect(statuses.slice(1)).toEqual(["Saving mic track (1s)…", "Saving system track (3s)…"]);
    expect(bodies.map((b) => [b.track, b.samples.length])).toEqual([
      ["system", 32000],
      ["mic", 8000],
      ["system", 16000],
    ]);
  });

  it("after an earlier stretch says where it begins in the track's file", async () => {
    await recording.finish("m1", [archive("mic", 16000), archive("system", 8000)], report);
    await recording.handOver("m1", [archive("mic", 4000)]);
    const saved = await recording.finish("m1", [archive("mic", 4000), archive("system", 100)], report);
    expect(saved.map((s) => [s.track, s.startSample])).toEqual([
      ["mic", 16000],
      ["system", 8000],
    ]);
  });

  it("with a part in a file of its own has no start in the track's file", async () => {
    await recording.finish("m1", [archive("mic", 16000)], report);
    await recording.handOver("m1", [archive("mic", 4000)]);
    nextInOwnFile = true;
    await recording.handOver("m1", [archive("mic", 4000)]);
    await recording.handOver("m1", [archive("mic", 4000)]);
    expect((await recording.finish("m1", [], report)).map((s) => s.startSample)).toEqual([null]);
    nextInOwnFile = true;
    expect((await recording.finish("m2", [archive("mic", 10)], report)).map((s) => s.startSample)).toEqual([null]);
  });

  it("with nothing heard saves nothing and says nothing", async () => {
    expect(await recording.finish("m1", [], report)).toEqual([]);
    expect([statuses, toasts, bodies]).toEqual([[], [], []]);
  });

  it("outside the desktop shell saves nothing and shows no toast", async () => {
    insideShell = false;
    await recording.handOver("m1", [archive("mic", 16000)]);
    expect(await recording.finish("m1", [archive("mic", 16000)], report)).toEqual([]);
    expect([statuses, toasts, bodies]).toEqual([[], [], []]);
  });
});

describe("a failed save", () => {
  it("during the recording is tried again, in order, with the next hand-over", async () => {
    failing = "Failed to write audio file: No space left on device";
    await recording.handOver("m1", [archive("mic", 100, 1)]);
    failing = null;
    await recording.handOver("m1", [archive("mic", 50, 2)]);
    expect(bodies.map((b) => [b.samples.length, b.samples[0], b.samples[149]])).toEqual([[150, 1, 2]]);
    expect(errors).toEqual([]);
  });

  it("at the end reports its text as error and toast, writes no further track, and keeps the audio", async () => {
    failing = "Failed to write audio file: No space left on device";
    const saved = await recording.finish("m1", [archive("mic", 16000), archive("system", 16000)], report);
    expect(saved).toEqual([]);
    expect(errors).toEqual([failing]);
    expect(toasts).toEqual([failing]);
    failing = null;
    await recording.finish("m1", [], report);
    expect(bodies.map((b) => [b.track, b.samples.length])).toEqual([
      ["mic", 16000],
      ["system", 16000],
    ]);
  });

  it("without a text of its own reports the general text", async () => {
    failing = "";
    await recording.finish("m1", [archive("mic", 10)], report);
    expect(errors).toEqual([t("transcriptEngine.localSaveFailed")]);
  });
});

describe("the WAV body", () => {
  it("has the 44-byte header of 16 kHz mono 16-bit samples and survives Base64 across slices", async () => {
    const samples = Int16Array.from({ length: 300000 }, (_, i) => (i % 65536) - 32768);
    const body = parseWav("m", "mic", await base64InSlices(wavFile(samples)));
    expect([body.riff, body.riffSize, body.dataSize]).toEqual(["RIFF", 600036, 600000]);
    expect(body.samples).toEqual(samples);
    const header = wavFile(new Int16Array(0));
    expect(Array.from(header.subarray(8, 36))).toEqual([
      ...[..."WAVEfmt "].map((c) => c.charCodeAt(0)),
      ...[16, 0, 0, 0, 1, 0, 1, 0, 0x80, 0x3e, 0, 0, 0, 0x7d, 0, 0, 2, 0, 16, 0],
    ]);
  });
});
