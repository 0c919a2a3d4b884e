// Every 15 s of a run the engine writes a "heartbeat" trace line of its counters, and a
// "possible-stall" line when audio went out but no transcript has come back for a while.
import type { TranscriptEngine } from "./transcriptEngine";
import type { TraceData } from "./transcriptTypes";

export const HEARTBEAT_MS = 15000;
const STALL_MS = 20000;
const STALL_HINT = "已发送音频但长期无转写响应，重点看后端ASR或ws链路";

function ago(now: number, at: number | null): number | null {
  return at === null ? null : now - at;
}

export function heartbeatLines(engine: TranscriptEngine, now: number): [string, TraceData][] {
  const stats = engine.traceStats;
  const wsReadyState = engine.wsReadyState();
  const lastSentAgoMs = ago(now, stats.lastChunkSentAtMs);
  const lastTranscriptAgoMs = ago(now, stats.lastTranscriptAtMs);
  const lines: [string, TraceData][] = [
    [
      "heartbeat",
      {
        running: engine.running,
        meetingId: engine.getMeetingId(),
        wsReadyState,
        reconnectAttempt: engine.reconnectAttempt,
        pcmIn: stats.pcmIn,
        chunkSent: stats.chunkSent,
        transcriptPartial: stats.transcriptPartial,
        transcriptFinal: stats.transcriptFinal,
        gateDrop: stats.gateDrop,
        lastPcmAgoMs: ago(now, stats.lastPcmAtMs),
        lastSentAgoMs,
        lastTranscriptAgoMs,
        lastServerEventType: engine.lastServerEventType,
        lastServerEventAgoMs: ago(now, engine.lastServerEventAtMs),
      },
    ],
  ];
  if (lastSentAgoMs !== null && lastTranscriptAgoMs !== null && lastSentAgoMs > STALL_MS && lastTranscriptAgoMs > STALL_MS) {
    lines.push(["possible-stall", { wsReadyState, hint: STALL_HINT }]);
  }
  return lines;
}

export function startHeartbeat(engine: TranscriptEngine): void {
  stopHeartbeat(engine);
  engine.traceTimer = setInterval(() => {
    for (const [event, data] of heartbeatLines(engine, Date.now())) engine.trace(event, data);
  }, HEARTBEAT_MS);
}

export function stopHeartbeat(engine: TranscriptEngine): void {
  if (engine.traceTimer !== null) clearInterval(engine.traceTimer);
  engine.traceTimer = null;
}
