// The small three-bar waveform of the record control and the live pill. It reads the level
// itself, so a level change redraws these three bars and nothing around them, and stands still
// while the page is hidden.
import { usePageVisible } from "../../common/usePageVisible";
import { useCapture } from "../useCapture";
import { captureLevel, LIVE_WAVE_PX, scaledBarStyle, STILL_WAVE_PX, waveBarHeights } from "../captureLevels";

export function Waveform({ live }: { live: boolean }) {
  const visible = usePageVisible();
  const level = useCapture((state) => (live && visible ? captureLevel(state) : 0));
  const bases = live ? LIVE_WAVE_PX : STILL_WAVE_PX;
  return (
    <span className={live ? "capture-wave capture-wave-live" : "capture-wave"} aria-hidden="true">
      {waveBarHeights(level, live).map((height, index) => (
        <span
          key={index}
          className="capture-wave-bar"
          data-testid="wave-bar"
          style={scaledBarStyle(bases[index], height / bases[index])}
        />
      ))}
    </span>
  );
}
