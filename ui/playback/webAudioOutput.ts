// The player's output through Web Audio: one AudioContext at the recordings' 16 kHz to the
// default output device, each window an AudioBuffer started at its time on the context's clock,
// so that windows follow each other without a gap.
import { SAMPLE_RATE } from "../transcription/clientMessages";
import type { AudioOutput } from "./audioOutput";

export function createWebAudioOutput(): AudioOutput {
  const context = new AudioContext({ sampleRate: SAMPLE_RATE });
  return {
    now: () => context.currentTime,
    play(samples, at, onEnded) {
      const buffer = context.createBuffer(1, samples.length, SAMPLE_RATE);
      buffer.copyToChannel(samples, 0);
      const source = context.createBufferSource();
      source.buffer = buffer;
      source.connect(context.destination);
      source.onended = () => {
        source.disconnect();
        onEnded();
      };
      source.start(at);
      return { stop: () => source.stop() };
    },
    pause: () => context.suspend(),
    resume: () => context.resume(),
    close: () => void context.close().catch(() => {}),
  };
}
