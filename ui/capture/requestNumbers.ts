// The numbers that tell a recording request from the ones that replaced it. Every start, pause,
// resume, stop and reset takes a new capture request number; enabling and disabling system audio
// take a new system request number. A step of an older request stops with the cancellation error,
// which is never shown.
export const RECORDING_REQUEST_CANCELLED = "Recording request cancelled";

export class RecordingRequestCancelled extends Error {
  constructor() {
    super(RECORDING_REQUEST_CANCELLED);
    this.name = "RecordingRequestCancelled";
  }
}

export function isCancellation(error: unknown): boolean {
  return error instanceof RecordingRequestCancelled;
}

export interface RequestNumbers {
  /** Takes a new capture request number. */
  next(): number;
  current(): number;
  isCurrent(request: number): boolean;
  /** Throws the cancellation error when a newer request began. */
  check(request: number): void;
  nextSystem(): number;
  isCurrentSystem(request: number): boolean;
}

export function createRequestNumbers(): RequestNumbers {
  let capture = 0;
  let system = 0;
  return {
    next: () => ++capture,
    current: () => capture,
    isCurrent: (request) => request === capture,
    check(request) {
      if (request !== capture) throw new RecordingRequestCancelled();
    },
    nextSystem: () => ++system,
    isCurrentSystem: (request) => request === system,
  };
}
