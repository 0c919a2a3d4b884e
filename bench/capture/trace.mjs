// Counts per second of the display compositor's drawn frames in a "viz" trace.
const DRAWN = new Set(["DisplayScheduler::DrawAndSwap", "Graphics.Pipeline.DrawAndSwap", "Display::DrawAndSwap"]);

export function countTraceEvents(events, seconds) {
  const counts = new Map();
  for (const event of events) {
    if (!DRAWN.has(event.name) || (event.ph !== "X" && event.ph !== "B" && event.ph !== "b")) continue;
    counts.set(event.name, (counts.get(event.name) ?? 0) + 1);
  }
  const drawn = Math.max(0, ...counts.values());
  return `frames drawn ${(drawn / seconds).toFixed(1)}/s`;
}
