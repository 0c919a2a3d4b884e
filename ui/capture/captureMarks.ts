// The controller's bookkeeping outside the visible state: when transcript text last arrived,
// since when capture has been healthy, and whether a connection-lost toast is showing.
export interface CaptureMarks {
  /** Time of the last non-blank transcript text. */
  lastSpeechAt: number;
  /** Time since which capture has been healthy. */
  healthySince: number;
  /** A connection-lost toast was shown and the connection has not come back since. */
  networkToastShown: boolean;
  /** Time of the last connection-lost toast, 0 = never. */
  lastNetworkToastAt: number;
}

export function createCaptureMarks(now: number): CaptureMarks {
  return { lastSpeechAt: now, healthySince: now, networkToastShown: false, lastNetworkToastAt: 0 };
}
