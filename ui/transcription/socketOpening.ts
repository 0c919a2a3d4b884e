// Opening the live socket. Every open retires the current socket and takes a new generation;
// events of a socket whose generation is no longer current are ignored, and a socket that only
// opens after a newer open began is closed at once.
import { t } from "../strings/i18n";
import { liveTranscriptUrl } from "./liveTranscriptUrl";
import { scheduleReconnect } from "./reconnection";
import { dispatchServerMessage } from "./serverMessages";
import type { TranscriptEngine } from "./transcriptEngine";

export const OPEN_TIMEOUT_MS = 15000;

function detach(socket: WebSocket): void {
  socket.onopen = null;
  socket.onmessage = null;
  socket.onerror = null;
  socket.onclose = null;
}

function closeQuietly(socket: WebSocket): void {
  detach(socket);
  if (socket.readyState === WebSocket.CONNECTING || socket.readyState === WebSocket.OPEN) socket.close();
}

export function retireSocket(engine: TranscriptEngine): void {
  const socket = engine.ws;
  engine.ws = null;
  engine.wsGeneration += 1;
  if (socket) closeQuietly(socket);
}

/** Close handling of the current socket: a running meeting is resumed on a new one. */
function handleLiveClose(engine: TranscriptEngine): void {
  engine.ws = null;
  if (!engine.running) return;
  if (engine.meetingId) {
    engine.resumeMeetingId = engine.meetingId;
    engine.meetingId = null;
  }
  engine.meetingReady?.reject(new Error("Kestova Tandrel connection closed."));
  if (!engine.resumeMeetingId) {
    engine.trace("ws-close-no-resume");
    return;
  }
  const offline = typeof navigator !== "undefined" && navigator.onLine === false;
  engine.reportStatus(t(offline ? "transcriptEngine.kestovaDisconnectedNetwork" : "transcriptEngine.kestovaDisconnected"));
  scheduleReconnect(engine);
}

function attachLiveHandlers(engine: TranscriptEngine, socket: WebSocket, generation: number): void {
  const isCurrent = () => generation === engine.wsGeneration && engine.ws === socket;
  socket.onmessage = (event) => {
    if (isCurrent()) dispatchServerMessage(engine, event.data);
  };
  socket.onclose = () => {
    if (!isCurrent()) {
      engine.trace("ws-close-stale");
      return;
    }
    engine.trace("ws-close");
    handleLiveClose(engine);
  };
  socket.onerror = () => {
    if (isCurrent()) engine.trace("ws-error");
  };
}

/** Opens a new live socket and makes it the engine's `ws`; fails with a text for the user. */
export function openLiveSocket(engine: TranscriptEngine): Promise<WebSocket> {
  const url = liveTranscriptUrl();
  if (!url) return Promise.reject(new Error("Kestova Tandrel WebSocket URL is not configured."));
  retireSocket(engine);
  const generation = engine.wsGeneration;
  const seq = (engine.wsOpenSeq += 1);
  engine.wsOpenInFlight = true;

  return new Promise<WebSocket>((resolve, reject) => {
    let settled = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const finish = (outcome: () => void) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      if (seq === engine.wsOpenSeq) engine.wsOpenInFlight = false;
      outcome();
    };
    const fail = (text: string) => finish(() => reject(new Error(text)));

    let socket: WebSocket;
    try {
      socket = new WebSocket(url);
    } catch {
      fail("Failed to connect to Kestova Tandrel.");
      return;
    }
    timer = setTimeout(() => {
      closeQuietly(socket);
      fail("Kestova Tandrel connection timed out.");
    }, OPEN_TIMEOUT_MS);
    socket.onopen = () => {
      if (generation !== engine.wsGeneration) {
        closeQuietly(socket);
        fail("Kestova Tandrel connection superseded.");
        return;
      }
      engine.ws = socket;
      attachLiveHandlers(engine, socket, generation);
      engine.trace("ws-open", { wsUrl: url });
      finish(() => resolve(socket));
    };
    socket.onerror = () => fail("Failed to connect to Kestova Tandrel.");
    socket.onclose = (event) => fail(event.reason || "Kestova Tandrel connection closed.");
  });
}
