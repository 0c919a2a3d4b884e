// Every 15 s of a run the engine writes a "heartbeat" trace line of its counters, and a
// "possible-stall" line when audio went out but no transcript has come back for a while.
import { HEARTBEAT_MS } from "./engineConstants";
import type { Trace, TraceData, TraceStats } from "./transcriptTypes";

/** What a heartbeat reports, read afresh at every beat. */
export interface HeartbeatState {
  running: boolean;
  /** The confirmed meeting, else the one to resume. */
  meetingId: string | null;
  wsReadyState: number | null;
  reconnectAttempt: number;
  stats: TraceStats;
  lastServerEventType: string;
  lastServerEventAtMs: number | null;
}

const STALL_MS = 20000;
const STALL_HINT = "已发送音频但长期无转写响应，重点看后端ASR或ws链路";

function ago(now: number, at: number | null): number | null {
  return at === null ? null : now - at;
}

export function heartbeatLines(state: HeartbeatState, now: number): [string, TraceData][] {
  const { stats, wsReadyState } = state;
  const lastSentAgoMs = ago(now, stats.lastChunkSentAtMs);
  const lastTranscriptAgoMs = ago(now, stats.lastTranscriptAtMs);
  const lines: [string, TraceData][] = [
    [
      "heartbeat",
      {
        running: state.running,
        meetingId: state.meetingId,
        wsReadyState,
        reconnectAttempt: state.reconnectAttempt,
        pcmIn: stats.pcmIn,
        chunkSent: stats.chunkSent,
        transcriptPartial: stats.transcriptPartial,
        transcriptFinal: stats.transcriptFinal,
        gateDrop: stats.gateDrop,
        lastPcmAgoMs: ago(now, stats.lastPcmAtMs),
        lastSentAgoMs,
        lastTranscriptAgoMs,
        lastServerEventType: state.lastServerEventType,
        lastServerEventAgoMs: ago(now, state.lastServerEventAtMs),
      },
    ],
  ];
  if (
    lastSentAgoMs !== null &&
    lastTranscriptAgoMs !== null &&
    lastSentAgoMs > STALL_MS &&
    lastTranscriptAgoMs > STALL_MS
  ) {
    lines.push(["possible-stall", { wsReadyState, hint: STALL_HINT }]);
  }
  return lines;
}

/** Writes the heartbeat lines every 15 s; the cleanup stops it. */
export function startHeartbeat(read: () => HeartbeatState, trace: Trace): () => void {
  const timer = setInterval(() => {
    for (const [event, data] of heartbeatLines(read(), Date.now())) trace(event, data);
  }, HEARTBEAT_MS);
  return () => clearInterval(timer);
}
