// The player against tracks held in memory (read with the core's rules and messages) and an
// output whose clock the test moves: what it reads when, what it plays where, the position and
// the heard line, the skip bounds, damaged and missing audio, recordings and cleanup.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createCaptureStore, isRecordingInProgress } from "../capture/captureState";
import type { CaptureSession } from "../notes/noteTypes";
import type { TranscriptSegment } from "../transcription/transcriptSegment";
import type { TrackName } from "../transcription/transcriptTypes";
import type { AudioOutput } from "./audioOutput";
import type { AudioWindow } from "./audioWindow";
import { createLinePlayer, playableLine, type PlayableNote } from "./linePlayer";
import { startPanelPlayback } from "../capture/playbackGuard";

const RATE = 16000;
const SECONDS = 30;

/** A track whose every sample tells where it lies: sample i holds (i / 16) % 1000, its millisecond. */
function markedTrack(level: number, seconds = SECONDS): Int16Array {
  return Int16Array.from({ length: seconds * RATE }, (_, i) => level * (Math.floor(i / 16) % 1000));
}

interface Read {
  track: TrackName;
  startMs: number;
  lengthMs: number;
}

function tracksOnDisk(files: Partial<Record<TrackName, Int16Array>>, damaged = false) {
  const reads: Read[] = [];
  const pending: (() => void)[] = [];
  let held = false;
  const read = (meetingId: string, track: TrackName, startMs: number, lengthMs: number): Promise<AudioWindow> => {
    reads.push({ track, startMs, lengthMs });
    const answer = () => {
      const file = files[track];
      // The bridge rejects with the core's error text itself.
      if (meetingId !== "m1" || !file) throw "No local audio for this meeting and track.";
      const trackMs = Math.floor(file.length / 16);
      if (startMs >= trackMs) throw `The audio window starts after the end of the recording (${trackMs} ms).`;
      return { samples: file.slice(startMs * 16, (startMs + lengthMs) * 16), trackMs, damaged };
    };
    if (!held) return Promise.resolve().then(answer);
    return new Promise((resolve, reject) =>
      pending.push(() => {
        try {
          resolve(answer());
        } catch (error) {
          reject(error);
        }
      }),
    );
  };
  return {
    read,
    reads,
    /** Answers wait until `release()`. */
    hold: () => (held = true),
    release: () => {
      held = false;
      for (const answer of pending.splice(0)) answer();
    },
  };
}

interface Played {
  samples: Float32Array;
  at: number;
  stopped: boolean;
  ended: boolean;
  onEnded(): void;
}

function testOutput() {
  let now = 0;
  const played: Played[] = [];
  const state = { paused: false, closed: false };
  const output: AudioOutput = {
    now: () => now,
    play(samples, at, onEnded) {
      const window: Played = { samples, at, stopped: false, ended: false, onEnded };
      played.push(window);
      return {
        stop: () => {
          window.stopped = true;
          end(window);
        },
      };
    },
    pause: async () => {
      state.paused = true;
    },
    resume: async () => {
      state.paused = false;
    },
    close: () => {
      state.closed = true;
    },
  };
  function end(window: Played) {
    if (window.ended) return;
    window.ended = true;
    window.onEnded();
  }
  return {
    output,
    played,
    state,
    /** Moves the clock on; every window played to its end by then ends. */
    advance(seconds: number) {
      now += seconds;
      for (const window of played) if (window.at + window.samples.length / RATE <= now + 1e-9) end(window);
    },
    now: () => now,
  };
}

// One stretch of 30 s in both files; the system file holds 2 s more before the stretch.
const stretchTrack = (startSample: number) => ({
  startSample,
  samples: SECONDS * RATE,
  timelines: [{ startedAt: "2027-01-02T10:00:00.000Z", runs: [{ sent: 0, recorded: 0, length: SECONDS * RATE }] }],
});
const sessions = [
  {
    id: "cs_1",
    audioStretches: [{ meetingId: "m1", tracks: { mic: stretchTrack(0), system: stretchTrack(2 * RATE) } }],
  },
] as CaptureSession[];

const line = (id: string, startTime: number, source: "microphone" | "system" = "microphone"): TranscriptSegment => ({
  id,
  startTime,
  recordedAt: "2027-01-02T10:00:40.000Z",
  source,
  text: id,
  isFinal: true,
});
const lines = [line("l0", 0), line("l6", 6), line("s8", 8, "system"), line("l12", 12), line("l20", 20)];
const note: PlayableNote = { id: "note_1", transcript: lines, captureSessions: sessions };
const lineAt = (id: string) => lines.find((candidate) => candidate.id === id) as TranscriptSegment;

function setUp(
  files: Partial<Record<TrackName, Int16Array>> = { mic: markedTrack(1), system: markedTrack(2, SECONDS + 2) },
  damaged = false,
) {
  const disk = tracksOnDisk(files, damaged);
  const out = testOutput();
  const capture = createCaptureStore();
  const player = createLinePlayer({
    read: disk.read,
    openOutput: () => out.output,
    isRecording: () => isRecordingInProgress(capture.getState()),
  });
  return { disk, out, capture, player, session: () => player.store.getState().session };
}

/** Lets the reads answered so far reach the player. */
const settle = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("playing from a line", () => {
  it("reads windows of at most 5 s of both tracks, one ahead, and plays them back to back", async () => {
    const { disk, out, player, session } = setUp();
    expect(player.play(note, lineAt("l12"))).toBe(true);
    await settle();
    // The first window and the next, each of the line's track and the other track 2 s further on.
    expect(disk.reads).toEqual([
      { track: "mic", startMs: 12000, lengthMs: 5000 },
      { track: "system", startMs: 14000, lengthMs: 5000 },
      { track: "mic", startMs: 17000, lengthMs: 5000 },
      { track: "system", startMs: 19000, lengthMs: 5000 },
    ]);
    expect(out.played.map((window) => window.samples.length)).toEqual([80000, 80000]);
    expect(out.played[1].at).toBeCloseTo(out.played[0].at + 5, 9);
    expect(session()).toMatchObject({ status: "playing", positionMs: 12000, totalMs: 30000, heardLineId: "l12" });

    out.advance(5.1);
    await settle();
    expect(disk.reads.slice(4)).toEqual([
      { track: "mic", startMs: 22000, lengthMs: 5000 },
      { track: "system", startMs: 24000, lengthMs: 5000 },
    ]);
    expect(out.played.filter((window) => !window.ended)).toHaveLength(2);
    expect(out.played[2].at).toBeCloseTo(out.played[1].at + 5, 9);
  });

  it("mixes both tracks at the same moment, each at its level", async () => {
    const { out, player } = setUp();
    player.play(note, lineAt("l6"));
    await settle();
    // At 6.5 s the microphone's sample says 500 and the system's (level 2, 2 s on) says 2 × 500.
    const mixed = out.played[0].samples[500 * 16];
    expect(mixed * 32768).toBeCloseTo(500 + 2 * 500, 3);
  });

  it("plays a system line from its own track's file and marks lines as the clock passes them", async () => {
    const { out, player, session } = setUp();
    player.play(note, lineAt("s8"));
    await settle();
    expect(session()).toMatchObject({ track: "system", positionMs: 10000, totalMs: 32000, heardLineId: "s8" });
    const heard: [number, string | null][] = [];
    for (const step of [0.05, 1, 2, 2, 3]) {
      out.advance(step);
      await vi.advanceTimersByTimeAsync(200);
      heard.push([session()?.positionMs ?? -1, session()?.heardLineId ?? null]);
    }
    // The microphone line at 12 s lies at 14 s in the system's file.
    expect(heard).toEqual([
      [10000, "s8"],
      [11000, "s8"],
      [13000, "s8"],
      [15000, "l12"],
      [18000, "l12"],
    ]);
  });

  it("plays to the end of the file and then again from the line", async () => {
    const { disk, out, player, session } = setUp();
    player.play(note, lineAt("l20"));
    await settle();
    for (let i = 0; i < 3; i += 1) {
      out.advance(5.1);
      await settle();
    }
    expect(disk.reads.filter((read) => read.track === "mic")).toEqual([
      { track: "mic", startMs: 20000, lengthMs: 5000 },
      { track: "mic", startMs: 25000, lengthMs: 5000 },
    ]);
    expect(session()).toMatchObject({ status: "ended", positionMs: 30000, heardLineId: "l20" });
    player.toggle();
    await settle();
    expect(session()).toMatchObject({ status: "playing", positionMs: 20000 });
    expect(disk.reads.filter((read) => read.track === "mic").at(-2)).toEqual({
      track: "mic",
      startMs: 20000,
      lengthMs: 5000,
    });
  });
});

describe("moving back and forward", () => {
  it.each([
    ["back from the middle", "l12", 3, -10000, { status: "playing", positionMs: 5000 }],
    ["back past the start stops at the start", "l6", 1, -10000, { status: "playing", positionMs: 0 }],
    ["forward within the file", "l6", 1, 10000, { status: "playing", positionMs: 17000 }],
    ["forward past the end ends", "l20", 5, 10000, { status: "ended", positionMs: 30000 }],
  ])("%s", async (_, from, seconds, delta, expected) => {
    const { disk, out, player, session } = setUp();
    player.play(note, lineAt(from));
    await settle();
    out.advance(seconds + 0.05);
    await settle();
    player.skip(delta);
    await settle();
    expect(session()).toMatchObject(expected);
    const playing = out.played.filter((window) => !window.ended);
    if (expected.status === "playing") {
      // What played before the move was stopped; the new windows start where it moved to.
      expect(playing).toHaveLength(2);
      expect(disk.reads.filter((read) => read.track === "mic").at(-2)?.startMs).toBe(expected.positionMs);
      expect(out.played[0].stopped || out.played[0].ended).toBe(true);
    } else {
      expect(playing).toEqual([]);
    }
  });

  it("keeps a paused player paused where it moved to", async () => {
    const { out, player, session } = setUp();
    player.play(note, lineAt("l12"));
    await settle();
    out.advance(1.05);
    player.toggle();
    expect(out.state.paused).toBe(true);
    expect(session()).toMatchObject({ status: "paused", positionMs: 13000 });
    player.skip(10000);
    await settle();
    expect(session()).toMatchObject({ status: "paused", positionMs: 23000 });
    player.toggle();
    expect(out.state.paused).toBe(false);
    expect(session()?.status).toBe("playing");
  });
});

describe("audio that is damaged or gone", () => {
  it("plays what a damaged file holds and says so", async () => {
    const { out, player, session } = setUp({ mic: markedTrack(1, 8) }, true);
    player.play(note, lineAt("l6"));
    await settle();
    expect(session()).toMatchObject({ status: "playing", damaged: true, totalMs: 8000 });
    expect(out.played.map((window) => window.samples.length)).toEqual([2 * RATE]);
    out.advance(2.1);
    await settle();
    expect(session()).toMatchObject({ status: "ended", positionMs: 8000 });
  });

  it.each([
    ["the line's track is gone", { system: markedTrack(2) }, "l6", "missing"],
    ["the whole meeting is gone", {}, "s8", "missing"],
  ])("fails and offers no play control when %s", async (_, files, from, failure) => {
    const { player, session } = setUp(files);
    player.play(note, lineAt(from));
    await settle();
    expect(session()).toMatchObject({ status: "failed", failure, heardLineId: null });
    expect(playableLine(note, lineAt(from), player.store.getState().missing)).toBeNull();
    expect(player.play(note, lineAt(from))).toBe(false);
  });

  it("plays the line's track alone when the other track is gone, which then offers no play control", async () => {
    const { out, player, session } = setUp({ mic: markedTrack(1) });
    player.play(note, lineAt("l6"));
    await settle();
    expect(session()).toMatchObject({ status: "playing", failure: null });
    expect(out.played[0].samples[500 * 16] * 32768).toBeCloseTo(500, 3);
    expect(playableLine(note, lineAt("s8"), player.store.getState().missing)).toBeNull();
    expect(playableLine(note, lineAt("l12"), player.store.getState().missing)).not.toBeNull();
  });

  it.each([
    ["a note recorded elsewhere", { ...note, captureSessions: undefined }, "l6"],
    ["a line after what the stretch recorded", note, "late"],
  ])("has nothing to play for %s", (_, playable, from) => {
    const { player, session } = setUp();
    const late = line("late", 31);
    expect(player.play({ ...playable, transcript: [...lines, late] }, from === "late" ? late : lineAt(from))).toBe(
      false,
    );
    expect(session()).toBeNull();
  });
});

describe("recordings and cleanup", () => {
  it("plays nothing while a meeting records, and a recording that starts stops the player", async () => {
    const { capture, out, player, session } = setUp();
    const stopPanel = startPanelPlayback(capture, player);
    capture.setState({ status: "capturing" });
    expect(player.play(note, lineAt("l6"))).toBe(false);
    capture.setState({ status: "paused" });
    expect(player.play(note, lineAt("l6"))).toBe(true);
    await settle();
    capture.setState({ status: "starting" });
    expect(session()).toBeNull();
    expect(out.state.closed).toBe(true);
    expect(out.played.every((window) => window.stopped || window.ended)).toBe(true);
    stopPanel();
  });

  it("stops when the panel goes and ignores answers that come after", async () => {
    const { capture, disk, out, player, session } = setUp();
    const stopPanel = startPanelPlayback(capture, player);
    disk.hold();
    player.play(note, lineAt("l6"));
    stopPanel();
    disk.release();
    await settle();
    expect(session()).toBeNull();
    expect(out.state.closed).toBe(true);
    expect(out.played).toEqual([]);
  });

  it("starting another line ends the first one's sound", async () => {
    const { out, player, session } = setUp();
    player.play(note, lineAt("l6"));
    await settle();
    player.play(note, lineAt("l20"));
    await settle();
    expect(out.played.slice(0, 2).every((window) => window.stopped)).toBe(true);
    expect(session()).toMatchObject({ positionMs: 20000, heardLineId: "l20" });
  });
});
