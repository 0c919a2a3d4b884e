// Stand-ins for what jsdom lacks: the desktop shell's bridge object (commands answered by
// handlers, core events fired by hand), media capture with controllable answers, and an audio
// context whose processor is fed by the test.
import { vi } from "vitest";
import type { KestovaShell } from "../platform/bridge";
import { setLocale } from "../strings/i18n";
import type { AudioRouter } from "./audioRouter";
import type { AudioPlatform } from "./audioPlatform";

type Handler = (payload: unknown) => void;

export interface FakeShell {
  calls: Array<{ command: string; args: Record<string, unknown> }>;
  /** Answers a command: the handler's value, or its thrown text as the rejection. */
  answer(command: string, handler: (args: Record<string, unknown>) => unknown): void;
  fire(event: string, payload: unknown): void;
  commands(name: string): Array<Record<string, unknown>>;
}

export function installFakeShell(): FakeShell {
  const listeners = new Map<string, Set<Handler>>();
  const answers = new Map<string, (args: Record<string, unknown>) => unknown>();
  const fake: FakeShell = {
    calls: [],
    answer: (command, handler) => void answers.set(command, handler),
    fire(event, payload) {
      for (const handler of [...(listeners.get(event) ?? [])]) handler(payload);
    },
    commands: (name) => fake.calls.filter((call) => call.command === name).map((call) => call.args),
  };
  const shell = {
    invoke: async (command: string, args: Record<string, unknown> = {}) => {
      fake.calls.push({ command, args });
      const handler = answers.get(command);
      return handler ? handler(args) : null;
    },
    listen: async (event: string, handler: Handler) => {
      const set = listeners.get(event) ?? new Set<Handler>();
      set.add(handler);
      listeners.set(event, set);
      return () => void set.delete(handler);
    },
    emit: async () => {},
    config: {},
  };
  window.kestovaShell = shell as unknown as KestovaShell;
  return fake;
}

export class FakeTrack {
  onended: (() => void) | null = null;
  enabled = true;
  stopped = false;
  constructor(
    readonly kind: "audio" | "video",
    readonly deviceId = "default",
  ) {}
  stop(): void {
    this.stopped = true;
  }
  /** The device went away. */
  end(): void {
    this.stopped = true;
    this.onended?.();
  }
}

export class FakeStream {
  constructor(readonly tracks: FakeTrack[]) {}
  getTracks(): FakeTrack[] {
    return this.tracks;
  }
  getAudioTracks(): FakeTrack[] {
    return this.tracks.filter((track) => track.kind === "audio");
  }
  getVideoTracks(): FakeTrack[] {
    return this.tracks.filter((track) => track.kind === "video");
  }
}

type StreamAnswer = (constraints: unknown) => Promise<FakeStream>;

export function nameError(name: string, message = name): Error {
  const error = new Error(message);
  error.name = name;
  return error;
}

export class FakeMediaDevices extends EventTarget {
  userMediaRequests: unknown[] = [];
  displayRequests: unknown[] = [];
  streams: FakeStream[] = [];
  devices: Array<{ kind: string; deviceId: string; label: string }> = [
    { kind: "audioinput", deviceId: "default", label: "Default" },
  ];
  private userMediaAnswers: StreamAnswer[] = [];
  private displayAnswers: StreamAnswer[] = [];

  /** The next getUserMedia calls answer like this, in order; later ones open a microphone. */
  queueUserMedia(...answers: StreamAnswer[]): void {
    this.userMediaAnswers.push(...answers);
  }
  queueDisplayMedia(...answers: StreamAnswer[]): void {
    this.displayAnswers.push(...answers);
  }

  getUserMedia = vi.fn(async (constraints: unknown) => {
    this.userMediaRequests.push(constraints);
    const answer = this.userMediaAnswers.shift();
    const stream = answer ? await answer(constraints) : new FakeStream([new FakeTrack("audio")]);
    this.streams.push(stream);
    return stream as unknown as MediaStream;
  });

  getDisplayMedia: ((constraints: unknown) => Promise<MediaStream>) | undefined = vi.fn(
    async (constraints: unknown) => {
      this.displayRequests.push(constraints);
      const answer = this.displayAnswers.shift();
      const stream = answer
        ? await answer(constraints)
        : new FakeStream([new FakeTrack("video"), new FakeTrack("audio")]);
      this.streams.push(stream);
      return stream as unknown as MediaStream;
    },
  );

  enumerateDevices = vi.fn(async () => this.devices as unknown as MediaDeviceInfo[]);

  /** Tracks of every stream handed out that are still running. */
  liveTracks(): FakeTrack[] {
    return this.streams.flatMap((stream) => stream.tracks).filter((track) => !track.stopped);
  }
}

function fakeNode<T extends object>(extra: T) {
  return { connect: vi.fn(), disconnect: vi.fn(), ...extra };
}

export class FakeAudioContext {
  state: AudioContextState = "running";
  onstatechange: (() => void) | null = null;
  closed = false;
  readonly destination = fakeNode({});
  processor: ReturnType<typeof fakeNode<{ onaudioprocess: ((event: unknown) => void) | null }>> | null = null;
  /** The analyser's time-domain bytes. */
  wave = new Uint8Array(128).fill(128);
  constructor(readonly sampleRate = 48000) {}
  resume = vi.fn(async () => {
    this.state = "running";
  });
  close = vi.fn(async () => {
    this.closed = true;
    this.state = "closed";
  });
  createMediaStreamSource() {
    return fakeNode({});
  }
  createAnalyser() {
    return fakeNode({
      fftSize: 2048,
      frequencyBinCount: 128,
      getByteTimeDomainData: (bytes: Uint8Array) => bytes.set(this.wave),
    });
  }
  createScriptProcessor() {
    this.processor = fakeNode({ onaudioprocess: null as ((event: unknown) => void) | null });
    return this.processor;
  }
  createGain() {
    return fakeNode({ gain: { value: 1 } });
  }
  /** One processor buffer of channel 0. */
  feed(samples: Float32Array): void {
    this.processor?.onaudioprocess?.({ inputBuffer: { getChannelData: () => samples } });
  }
  suspend(): void {
    this.state = "suspended";
    this.onstatechange?.();
  }
}

export interface FakePlatform {
  platform: AudioPlatform;
  media: FakeMediaDevices;
  contexts: FakeAudioContext[];
  events: EventTarget;
  /** Runs the pending ticks of the level loops once. */
  runLevelTicks(): void;
  /** The newest audio context that is still open. */
  openContext(): FakeAudioContext | undefined;
}

export function fakePlatform(options: { contextRate?: number; noMedia?: boolean } = {}): FakePlatform {
  const media = new FakeMediaDevices();
  const contexts: FakeAudioContext[] = [];
  const events = new EventTarget();
  let frames = new Map<number, () => void>();
  let nextFrame = 1;
  const platform: AudioPlatform = {
    mediaDevices: () => (options.noMedia ? undefined : (media as unknown as MediaDevices)),
    createAudioContext: () => {
      const context = new FakeAudioContext(options.contextRate);
      contexts.push(context);
      return context as unknown as AudioContext;
    },
    requestLevelTick: (callback) => {
      frames.set(nextFrame, callback);
      return nextFrame++;
    },
    cancelLevelTick: (handle) => void frames.delete(handle),
    events,
  };
  return {
    platform,
    media,
    contexts,
    events,
    runLevelTicks() {
      const due = frames;
      frames = new Map();
      for (const callback of due.values()) callback();
    },
    openContext: () => [...contexts].reverse().find((context) => !context.closed),
  };
}

export function tone(length: number, amplitude: number): Float32Array {
  return Float32Array.from({ length }, (_, i) => amplitude * Math.sin((2 * Math.PI * 440 * i) / 48000));
}

/** A deferred answer: the promise, and the functions that settle it. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

/** What every router test undoes: the router's work, the fake shell, fake time and the language. */
export function endRouterTest(router: AudioRouter): void {
  router.cancelPendingOperations();
  delete window.kestovaShell;
  vi.useRealTimers();
  setLocale("en");
}
