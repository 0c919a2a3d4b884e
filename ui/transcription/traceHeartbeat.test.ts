import { afterEach, describe, expect, it, vi } from "vitest";
import { heartbeatLines, startHeartbeat, type HeartbeatState } from "./traceHeartbeat";
import { newTraceStats, type TraceData } from "./transcriptTypes";

function state(stats: Partial<ReturnType<typeof newTraceStats>> = {}): HeartbeatState {
  return {
    running: true,
    meetingId: "42",
    wsReadyState: 1,
    reconnectAttempt: 0,
    stats: { ...newTraceStats(), ...stats },
    lastServerEventType: "transcript.final",
    lastServerEventAtMs: 95000,
  };
}

afterEach(() => {
  vi.useRealTimers();
});

describe("heartbeat lines", () => {
  it("report the run's counters and ages, null for what never happened", () => {
    const [[event, data]] = heartbeatLines(state({ lastChunkSentAtMs: 99000 }), 100000);
    expect(event).toBe("heartbeat");
    expect(Object.keys(data)).toEqual([
      "running",
      "meetingId",
      "wsReadyState",
      "reconnectAttempt",
      "pcmIn",
      "chunkSent",
      "transcriptPartial",
      "transcriptFinal",
      "gateDrop",
      "lastPcmAgoMs",
      "lastSentAgoMs",
      "lastTranscriptAgoMs",
      "lastServerEventType",
      "lastServerEventAgoMs",
    ]);
    expect(data).toMatchObject({
      running: true,
      meetingId: "42",
      pcmIn: { mic: 0, system: 0 },
      lastPcmAgoMs: null,
      lastSentAgoMs: 1000,
      lastTranscriptAgoMs: null,
      lastServerEventType: "transcript.final",
      lastServerEventAgoMs: 5000,
    });
  });

  it.each([
    ["nothing was sent or received", null, null, ["heartbeat"]],
    ["audio went out but no result ever came", 70000, null, ["heartbeat"]],
    ["both went quiet exactly 20 s ago", 80000, 80000, ["heartbeat"]],
    ["results are recent", 70000, 95000, ["heartbeat"]],
    ["sending and results both went quiet for more than 20 s", 79999, 70000, ["heartbeat", "possible-stall"]],
  ])("when %s: %j", (_case, lastChunkSentAtMs, lastTranscriptAtMs, events) => {
    const lines = heartbeatLines(state({ lastChunkSentAtMs, lastTranscriptAtMs }), 100000);
    expect(lines.map(([event]) => event)).toEqual(events);
  });

  it("name the stall with the socket state and the fixed hint", () => {
    const lines = heartbeatLines(state({ lastChunkSentAtMs: 0, lastTranscriptAtMs: 0 }), 100000);
    expect(lines[1]).toEqual([
      "possible-stall",
      { wsReadyState: 1, hint: "已发送音频但长期无转写响应，重点看后端ASR或ws链路" },
    ]);
  });
});

describe("the heartbeat timer", () => {
  it("writes every 15 s from the state of that moment, and nothing after its cleanup", async () => {
    vi.useFakeTimers({ now: 100000 });
    const written: [string, TraceData | undefined][] = [];
    let current = state();
    const stop = startHeartbeat(
      () => current,
      (event, data) => written.push([event, data]),
    );

    await vi.advanceTimersByTimeAsync(14999);
    expect(written).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    current = { ...state(), reconnectAttempt: 3 };
    await vi.advanceTimersByTimeAsync(15000);
    expect(written.map(([, data]) => data?.reconnectAttempt)).toEqual([0, 3]);

    stop();
    await vi.advanceTimersByTimeAsync(60000);
    expect(written).toHaveLength(2);
  });
});
