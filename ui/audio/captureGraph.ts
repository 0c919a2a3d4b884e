// The web-audio graph behind one captured media stream: the stream feeds an analyser for the
// level loop and a 4096-frame processor whose channel 0 is handed on block by block; the
// processor drives a muted gain node, so the audio is processed but never heard.
import type { AudioPlatform } from "./audioPlatform";
import { byteWaveRms, levelOfRms } from "./pcmLevel";

export const PROCESSOR_FRAMES = 4096;
const ANALYSER_FFT_SIZE = 256;

/** The open capture objects of one source. */
export interface StreamCapture {
  stream: MediaStream | null;
  context: AudioContext | null;
  analyser: AnalyserNode | null;
  processor: ScriptProcessorNode | null;
  gain: GainNode | null;
  /** The level loop's pending tick. */
  frame: number | null;
}

export function emptyCapture(): StreamCapture {
  return { stream: null, context: null, analyser: null, processor: null, gain: null, frame: null };
}

export interface GraphHandlers {
  /** A copy of channel 0 of one processor buffer. */
  onBlock(samples: Float32Array): void;
  /** Whether the level loop should go on. */
  isLive(): boolean;
  onLevel(level: number): void;
}

export function buildCaptureGraph(platform: AudioPlatform, capture: StreamCapture, handlers: GraphHandlers): void {
  const { stream, context } = capture;
  if (!stream || !context) throw new Error("capture graph needs a stream and an audio context");
  const input = context.createMediaStreamSource(stream);
  const analyser = context.createAnalyser();
  analyser.fftSize = ANALYSER_FFT_SIZE;
  const processor = context.createScriptProcessor(PROCESSOR_FRAMES, 1, 1);
  const gain = context.createGain();
  gain.gain.value = 0;
  input.connect(analyser);
  input.connect(processor);
  processor.connect(gain);
  gain.connect(context.destination);
  processor.onaudioprocess = (event) => handlers.onBlock(event.inputBuffer.getChannelData(0).slice());
  Object.assign(capture, { analyser, processor, gain });
  startLevelLoop(platform, capture, handlers);
}

function startLevelLoop(platform: AudioPlatform, capture: StreamCapture, handlers: GraphHandlers): void {
  const analyser = capture.analyser;
  if (!analyser) return;
  const bytes = new Uint8Array(analyser.frequencyBinCount);
  const step = () => {
    capture.frame = null;
    if (!handlers.isLive()) return;
    analyser.getByteTimeDomainData(bytes);
    handlers.onLevel(levelOfRms(byteWaveRms(bytes)));
    capture.frame = platform.requestLevelTick(step);
  };
  capture.frame = platform.requestLevelTick(step);
}

export function stopTracks(stream: MediaStream | null): void {
  for (const track of stream?.getTracks() ?? []) {
    track.onended = null;
    track.stop();
  }
}

/** Stops the level loop, the nodes, the tracks and the context; the capture is empty afterwards. */
export function tearDownCapture(platform: AudioPlatform, capture: StreamCapture): void {
  if (capture.frame !== null) platform.cancelLevelTick(capture.frame);
  if (capture.processor) capture.processor.onaudioprocess = null;
  for (const node of [capture.processor, capture.gain]) {
    try {
      node?.disconnect();
    } catch {
      // a node that was never connected has nothing to disconnect
    }
  }
  stopTracks(capture.stream);
  const context = capture.context;
  if (context) {
    context.onstatechange = null;
    context.close().catch(() => {});
  }
  Object.assign(capture, emptyCapture());
}
