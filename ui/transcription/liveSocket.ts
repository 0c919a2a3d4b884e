// The engine's live socket. Every open retires the current socket and takes a new generation;
// events of a socket whose generation is no longer current are ignored, and a socket that only
// opens after a newer open began is closed at once.
import { OPEN_TIMEOUT_MS } from "./engineConstants";
import type { Trace } from "./transcriptTypes";

export interface LiveSocketHooks {
  /** The address to open, or null when none is configured. */
  url(): string | null;
  /** A message of the current socket. */
  onMessage(data: unknown): void;
  /** The current socket closed; a retired socket never gets here. */
  onClose(): void;
  trace: Trace;
}

export interface LiveSocket {
  /** Retires the current socket and opens a new one; fails with a text for the user. */
  open(): Promise<void>;
  /** Closes the current socket without reporting its close, and outdates an open under way. */
  retire(): void;
  /** Sends a message when the socket is open; false when it was dropped. */
  send(message: unknown): boolean;
  isOpen(): boolean;
  /** A socket is open or connecting. */
  isActive(): boolean;
  /** An open has begun and not yet settled, and no later open or retirement came after it. */
  isOpening(): boolean;
  /** The ready state of the current socket, or null without one. */
  readyState(): number | null;
  /** Closes the current socket with a code; its close is reported as any close. Throws as the socket does. */
  close(code: number, reason: string): void;
}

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

export function createLiveSocket(hooks: LiveSocketHooks): LiveSocket {
  let current: WebSocket | null = null;
  let generation = 0;
  let openInFlight = false;
  let openSeq = 0;

  function retire(): void {
    const socket = current;
    current = null;
    generation += 1;
    openInFlight = false;
    if (socket) closeQuietly(socket);
  }

  function attachLiveHandlers(socket: WebSocket, socketGeneration: number): void {
    const isCurrent = () => socketGeneration === generation && current === socket;
    socket.onmessage = (event) => {
      if (isCurrent()) hooks.onMessage(event.data);
    };
    socket.onclose = () => {
      if (!isCurrent()) {
        hooks.trace("ws-close-stale");
        return;
      }
      hooks.trace("ws-close");
      current = null;
      hooks.onClose();
    };
    socket.onerror = () => {
      if (isCurrent()) hooks.trace("ws-error");
    };
  }

  function open(): Promise<void> {
    const url = hooks.url();
    if (!url) return Promise.reject(new Error("Kestova Tandrel WebSocket URL is not configured."));
    retire();
    const openGeneration = generation;
    const seq = (openSeq += 1);
    openInFlight = true;

    return new Promise<void>((resolve, reject) => {
      let settled = false;
      let timer: ReturnType<typeof setTimeout> | undefined;
      const finish = (outcome: () => void) => {
        if (settled) return;
        settled = true;
        clearTimeout(timer);
        if (seq === openSeq) openInFlight = false;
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
        if (openGeneration !== generation) {
          closeQuietly(socket);
          fail("Kestova Tandrel connection superseded.");
          return;
        }
        current = socket;
        attachLiveHandlers(socket, openGeneration);
        hooks.trace("ws-open", { wsUrl: url });
        finish(resolve);
      };
      socket.onerror = () => fail("Failed to connect to Kestova Tandrel.");
      socket.onclose = (event) => fail(event.reason || "Kestova Tandrel connection closed.");
    });
  }

  function isOpen(): boolean {
    return current !== null && current.readyState === WebSocket.OPEN;
  }

  return {
    open,
    retire,
    send(message) {
      if (!isOpen()) return false;
      current!.send(JSON.stringify(message));
      return true;
    },
    isOpen,
    isActive: () =>
      current !== null && (current.readyState === WebSocket.CONNECTING || current.readyState === WebSocket.OPEN),
    isOpening: () => openInFlight,
    readyState: () => (current ? current.readyState : null),
    close(code, reason) {
      current?.close(code, reason);
    },
  };
}
