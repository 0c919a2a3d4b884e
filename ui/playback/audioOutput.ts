// Where the player's sound goes: a clock, and windows of samples played back to back on it.

export interface PlayingWindow {
  /** Ends the window now; its `onEnded` still fires. */
  stop(): void;
}

export interface AudioOutput {
  /** Seconds on the output's clock; it stands still while paused. */
  now(): number;
  /** Plays 16 kHz samples from -1 to 1 at `at` on the clock; `onEnded` once they are played or stopped. */
  play(samples: Float32Array<ArrayBuffer>, at: number, onEnded: () => void): PlayingWindow;
  pause(): Promise<void>;
  resume(): Promise<void>;
  /** Ends everything it plays and frees the device. */
  close(): void;
}
