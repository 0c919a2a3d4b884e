// Turns an opened media stream into a running source: end handlers on its audio tracks, an
// audio context, and the capture graph whose blocks are delivered while the source is active
// and its generation current.
import type { AudioSourceName } from "./audioTypes";
import { buildCaptureGraph } from "./captureGraph";
import { checkSession, isActive, type RouterCore } from "./routerCore";

export async function runStreamSource(
  core: RouterCore,
  source: AudioSourceName,
  stream: MediaStream,
  session: number,
  generation: number,
): Promise<void> {
  const current = () => core.fields.generations[source] === generation;
  const capture = core.captures[source];
  capture.stream = stream;
  for (const track of stream.getAudioTracks()) {
    track.onended = () => {
      if (current()) core.recover(source, "track-ended");
    };
  }
  const context = core.platform.createAudioContext();
  capture.context = context;
  if (context.state === "suspended") await context.resume();
  checkSession(core, session);
  if (source === "microphone") {
    context.onstatechange = () => {
      if (context.state === "suspended" && current()) core.recover(source, "context-suspended");
    };
  }
  const live = () => isActive(core, source) && current();
  buildCaptureGraph(core.platform, capture, {
    onBlock: (samples) => {
      if (live()) core.deliver(samples, context.sampleRate, source);
    },
    isLive: live,
    onLevel: (level) => core.emitLevel(source, level),
  });
}
