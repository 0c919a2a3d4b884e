// A write that may wait: `soon()` writes once DRAFT_WRITE_DELAY_MS after the first request and
// gathers every request until then into that one write; `now()` writes at once and drops the
// pending one. Live transcript lines change a draft many times a minute, and each write stores
// the user's whole drafts record, so those writes wait; every other change writes at once.

export const DRAFT_WRITE_DELAY_MS = 2000;

export interface DeferredWrite {
  soon(): void;
  now(): void;
  /** Writes now if a write is waiting; nothing otherwise. */
  flush(): void;
}

export function createDeferredWrite(write: () => void, delayMs = DRAFT_WRITE_DELAY_MS): DeferredWrite {
  let timer: ReturnType<typeof setTimeout> | null = null;
  const now = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    write();
  };
  return {
    soon() {
      if (timer === null) timer = setTimeout(now, delayMs);
    },
    now,
    flush() {
      if (timer !== null) now();
    },
  };
}

/**
 * Writes what waits when the page goes: hidden, left, reloaded or closed with the program.
 * Returns the function that stops listening.
 */
export function startFlushOnLeave(flush: () => void, target: Window = window): () => void {
  const onHidden = () => {
    if (target.document.visibilityState === "hidden") flush();
  };
  target.addEventListener("pagehide", flush);
  target.addEventListener("beforeunload", flush);
  target.document.addEventListener("visibilitychange", onHidden);
  return () => {
    target.removeEventListener("pagehide", flush);
    target.removeEventListener("beforeunload", flush);
    target.document.removeEventListener("visibilitychange", onHidden);
  };
}
