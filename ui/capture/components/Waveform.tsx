// The small three-bar waveform of the record control and the live pill.
import { waveBarHeights } from "../captureLevels";

export function Waveform({ level, live }: { level: number; live: boolean }) {
  return (
    <span className={live ? "capture-wave capture-wave-live" : "capture-wave"} aria-hidden="true">
      {waveBarHeights(level, live).map((height, index) => (
        <span key={index} className="capture-wave-bar" data-testid="wave-bar" style={{ height: `${height}px` }} />
      ))}
    </span>
  );
}
