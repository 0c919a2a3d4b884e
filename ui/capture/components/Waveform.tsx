// The small three-bar waveform of the record control and the live pill. While live and shown it
// follows the level by itself (`startWaveDrawing`), so a level change renders nothing; it stands
// still while the page is hidden.
import { useLayoutEffect, useRef } from "react";
import { usePageVisible } from "../../common/usePageVisible";
import { captureStore } from "../captureState";
import { LIVE_WAVE_PX, scaledBarStyle, STILL_WAVE_PX } from "../captureLevels";
import { startWaveDrawing } from "../waveDrawing";

export function Waveform({ live }: { live: boolean }) {
  const visible = usePageVisible();
  const wave = useRef<HTMLSpanElement>(null);
  const drawing = live && visible;
  // A layout effect: the bars are back at rest in the same commit that makes them still.
  useLayoutEffect(() => {
    const bars = wave.current ? [...wave.current.querySelectorAll<HTMLElement>("[data-testid=wave-bar]")] : [];
    return drawing ? startWaveDrawing(bars, captureStore) : undefined;
  }, [drawing]);
  const bases = live ? LIVE_WAVE_PX : STILL_WAVE_PX;
  return (
    <span ref={wave} className={live ? "capture-wave capture-wave-live" : "capture-wave"} aria-hidden="true">
      {bases.map((base, index) => (
        <span key={index} className="capture-wave-bar" data-testid="wave-bar" style={scaledBarStyle(base, 1)} />
      ))}
    </span>
  );
}
