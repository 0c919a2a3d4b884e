import { describe, expect, it, vi } from "vitest";
import { filterTranscriptResult, type TranscriptResult } from "./resultFilter";
import { newLiveLine, newTraceStats, type TrackName } from "./transcriptTypes";

const NOW = Date.UTC(2025, 0, 1, 9, 0, 0);

function setup(track: TrackName = "mic", language = "en-US", seq = 0) {
  const state = newLiveLine();
  const stats = newTraceStats();
  const trace = vi.fn();
  const feed = (result: TranscriptResult) =>
    filterTranscriptResult(result, { track, state, seq, stats, language, nowMs: NOW, trace });
  return { state, stats, trace, feed };
}

describe("turning transcript results into segments", () => {
  it("keeps one id for a line from its first partial to its final, and forgets it after", () => {
    const { state, feed } = setup();
    const first = feed({ isFinal: false, text: "so", start_ms: 1000 });
    expect(first).toBeNull();
    const reserved = state.liveSegmentId;
    expect(reserved).toMatch(/^seg_\d+_[0-9a-z]{5}$/);
    const shown = feed({ isFinal: false, text: "so the budget", start_ms: 1000, end_ms: 1800 });
    expect(shown).toEqual({
      id: reserved,
      startTime: 1,
      endTime: 1.8,
      recordedAt: new Date(NOW).toISOString(),
      source: "microphone",
      speaker: "You",
      text: "so the budget",
      isFinal: false,
    });
    const settled = feed({
      isFinal: true,
      text: " so the budget is fine ",
      start_ms: 1000,
      end_ms: 2600,
      segment_id: "srv_1",
    });
    expect(settled).toMatchObject({ id: reserved, text: "so the budget is fine", isFinal: true, endTime: 2.6 });
    expect(state.liveSegmentId).toBeNull();
    expect(state.elapsedSeconds).toBe(2.6);
  });

  it("a final of filler withdraws the live line with an empty final at the track's time", () => {
    const { state, feed } = setup("system");
    feed({ isFinal: false, text: "well the thing is", start_ms: 4000 });
    const id = state.liveSegmentId;
    expect(feed({ isFinal: true, text: "Hmm." })).toEqual({
      id,
      startTime: 4,
      recordedAt: new Date(NOW).toISOString(),
      source: "system",
      speaker: "Others",
      text: "",
      isFinal: true,
    });
    expect(state.liveSegmentId).toBeNull();
  });

  it.each([
    ["system", "Thanks for watching!"],
    ["system", "谢谢观看"],
    ["mic", "uh"],
  ] as const)("a %s final %j without a live line yields nothing", (track, text) => {
    expect(setup(track).feed({ isFinal: true, text })).toBeNull();
  });

  it("a final with neither start_ms nor a live line starts at the track's sent audio time", () => {
    const { state, feed } = setup("mic", "en-US", 15);
    const segment = feed({ isFinal: true, text: "we are done here", segment_id: "srv_7", start_ms: null, end_ms: -1 });
    expect(segment).toMatchObject({ id: "srv_7", startTime: 3, isFinal: true });
    expect(segment).not.toHaveProperty("endTime");
    expect(state.elapsedSeconds).toBe(3);
  });

  it("takes the service's speaker when it names one and gives a final without any id a new one", () => {
    const { feed } = setup("system");
    expect(feed({ isFinal: true, text: "Let us begin", speaker: "Alice" })).toMatchObject({ speaker: "Alice" });
    expect(feed({ isFinal: true, text: "Let us begin", speaker: "  " })).toMatchObject({
      speaker: "Others",
      id: expect.stringMatching(/^seg_/),
    });
  });

  it("ignores empty text, counts partials and finals per track and traces every tenth final", () => {
    const { stats, trace, feed } = setup();
    expect(feed({ isFinal: true, text: "   " })).toBeNull();
    feed({ isFinal: false, text: "numbers look good" });
    for (let i = 0; i < 10; i += 1) feed({ isFinal: true, text: `item number ${i}` });
    expect(stats.transcriptPartial).toEqual({ mic: 1, system: 0 });
    expect(stats.transcriptFinal).toEqual({ mic: 10, system: 0 });
    expect(stats.lastTranscriptAtMs).toBe(NOW);
    expect(trace).toHaveBeenCalledTimes(1);
    expect(trace).toHaveBeenCalledWith("transcript-final", {
      track: "mic",
      count: 10,
      textLen: "item number 9".length,
    });
  });
});
