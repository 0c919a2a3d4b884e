// The capture controller over stand-ins whose timing the tests force: an audio router whose
// sources start when told, an engine that answers at once, with the real transcription
// controller, notes store and capture store in between.
import {
  AUDIO_SOURCES,
  perSource,
  type HealthSnapshot,
  type SourceState,
  type StartOptions,
} from "../audio/audioTypes";
import { freshHealth } from "../audio/sourceHealth";
import type { CaptureRoute } from "../audio/captureRoute";
export { deferred } from "../audio/audioRouter.fixture";
import { note as noteFixture } from "../notes/notes.fixture";
import { createNotesStore } from "../notes/notesStore";
import type { MeetingUpdateQueue } from "../notes/updateQueue";
import type { Note } from "../notes/noteTypes";
import type { ToastOptions } from "../window/toast";
import type { ConfirmRequest } from "../window/uiStore";
import { createMeetingCompanionStore } from "../transcription/meetingCompanionStore";
import type { StartOptions as EngineStartOptions } from "../transcription/transcriptEngine";
import { createTranscriptionController, type ControllerEngine } from "../transcription/transcriptionController";
import { createLocalRecording, type SaveResult } from "../transcription/localRecording";
import type { ArchivedTrack } from "../transcription/trackArchive";
import type { LiveTranscriptCallbacks, TrackName } from "../transcription/transcriptTypes";
import type { CaptureActions } from "./CaptureActionsContext";
import { createCaptureController } from "./captureController";
import type { CaptureRouter } from "./captureDeps";
import { createCaptureStore } from "./captureState";

/** Lets pending promise callbacks run. */
export async function settle(): Promise<void> {
  for (let round = 0; round < 20; round += 1) await Promise.resolve();
}

type Listener<T> = (value: T) => void;

/** The router's surface the controller uses; sources run as soon as they are asked for. */
export class StandInRouter implements CaptureRouter {
  log: string[];
  requested = { microphone: false, system: false };
  health: HealthSnapshot = perSource(() => freshHealth());
  /** When set, `start` waits for it. */
  gate: Promise<void> | null = null;
  startFailure: Error | null = null;
  stopFailure: Error | null = null;
  warnings: string[] = [];
  private levels = new Set<Listener<{ source: "microphone" | "system"; level: number }>>();
  private statuses = new Set<Listener<{ source: "microphone" | "system"; message: string; rawMessage: string }>>();
  private healths = new Set<Listener<HealthSnapshot>>();

  constructor(log: string[]) {
    this.log = log;
  }

  setStates(state: SourceState, at = 0): void {
    for (const source of AUDIO_SOURCES) {
      this.health[source] = {
        ...this.health[source],
        state: this.requested[source] ? state : "disabled",
        lastPcmAt: at,
      };
    }
    for (const listener of this.healths) listener(this.health);
  }

  async start(options: StartOptions) {
    this.log.push(`router start mic=${options.captureMicrophone} system=${options.captureSystem}`);
    this.requested = { microphone: options.captureMicrophone, system: options.captureSystem };
    if (this.gate) await this.gate;
    if (this.startFailure) throw this.startFailure;
    this.setStates("running");
    return { micStarted: options.captureMicrophone, systemStarted: options.captureSystem, warnings: this.warnings };
  }
  async stop() {
    this.log.push("router stop");
    this.requested = { microphone: false, system: false };
    this.setStates("disabled");
    if (this.stopFailure) throw this.stopFailure;
  }
  cancelPendingOperations() {
    this.log.push("router cancel");
  }
  async addSystemCapture(options: { forcePrompt?: boolean; outputDeviceId?: string | null } = {}) {
    this.log.push(`router add system force=${options.forcePrompt}`);
    this.requested.system = true;
  }
  async stopSystemCaptureOnly() {
    this.log.push("router stop system");
    this.requested.system = false;
  }
  async setMicrophoneEnabled(enabled: boolean) {
    this.log.push(`router microphone ${enabled}`);
    this.requested.microphone = enabled;
  }
  getHealth = () => this.health;
  hasRequestedSources = () => this.requested.microphone || this.requested.system;
  isSourceRequested = (source: "microphone" | "system") => this.requested[source];
  onLevel = (listener: Listener<{ source: "microphone" | "system"; level: number }>) => this.add(this.levels, listener);
  onStatus = (listener: Listener<{ source: "microphone" | "system"; message: string; rawMessage: string }>) =>
    this.add(this.statuses, listener);
  onHealth = (listener: Listener<HealthSnapshot>) => this.add(this.healths, listener);

  level(source: "microphone" | "system", level: number): void {
    for (const listener of this.levels) listener({ source, level });
  }
  status(text: string): void {
    for (const listener of this.statuses) listener({ source: "system", message: text, rawMessage: text });
  }
  private add<T>(set: Set<Listener<T>>, listener: Listener<T>): () => void {
    set.add(listener);
    return () => void set.delete(listener);
  }
}

/** An engine that confirms each meeting at once: a resumed one keeps its id, a new one gets the next. */
export class StandInEngine implements ControllerEngine {
  log: string[];
  meetingId: string | null = null;
  running = false;
  connected = true;
  callbacks: LiveTranscriptCallbacks | null = null;
  /** Answer of the next start. */
  nextStart: "live" | "refused" | "error" = "live";
  /** What the tracks heard, handed over once. */
  archive: ArchivedTrack[] = [];
  private meetings = 0;

  constructor(log: string[]) {
    this.log = log;
  }

  async start(callbacks: LiveTranscriptCallbacks, language = "en-US", options: EngineStartOptions = {}) {
    this.log.push(`engine start ${language} resume=${options.resumeMeetingId ?? "-"}`);
    this.callbacks = callbacks;
    const answer = this.nextStart;
    this.nextStart = "live";
    if (answer === "error") callbacks.onError?.("Kestova Tandrel refused the meeting.");
    if (answer !== "live") return false;
    const resumed = Boolean(options.resumeMeetingId);
    this.meetingId = options.resumeMeetingId ?? `m${++this.meetings}`;
    this.running = true;
    if (!resumed) callbacks.onMeetingStarted?.(this.meetingId, []);
    return true;
  }
  pause() {
    this.log.push(`engine pause ${this.meetingId}`);
    this.running = false;
  }
  async stop(note?: string) {
    this.log.push(`engine stop ${this.meetingId} note=${note ?? "-"}`);
    this.running = false;
    this.meetingId = null;
  }
  notifySystemAudioAttached() {
    this.log.push("engine system attached");
  }
  async updateCaptureLanguage(language: string, callbacks?: LiveTranscriptCallbacks) {
    this.log.push(`engine language ${language}`);
    if (callbacks) this.callbacks = callbacks;
  }
  askQuestion = () => false;
  getMeetingId = () => this.meetingId;
  isTransportConnected = () => this.running && this.connected;
  isRunning = () => this.running;
  takeArchiveTracks = () => this.archive.splice(0);
  takeSentTimelines = () => ({ mic: [], system: [] });
}

const idleQueue: MeetingUpdateQueue = {
  enqueue() {},
  flush: async (meetingId) => ({ meeting_id: meetingId }),
};

export interface HarnessOptions {
  notes?: Partial<Note>[];
  insideShell?: boolean;
  route?: CaptureRoute;
  /** Saves the meeting audio through the real local recording; without it nothing is saved. */
  saveAudio?(meetingId: string, track: TrackName, bodyBase64: string): Promise<SaveResult>;
}

export function captureHarness(options: HarnessOptions = {}) {
  const log: string[] = [];
  const router = new StandInRouter(log);
  const engine = new StandInEngine(log);
  const notes = createNotesStore({ updateQueue: idleQueue });
  notes.setState({
    notes: (options.notes ?? [{ id: "note_a", title: "Weekly sync" }]).map((fields) =>
      noteFixture({ id: "note_a", ...fields }),
    ),
  });
  const store = createCaptureStore();
  const toasts: { message: string; options?: ToastOptions }[] = [];
  const confirms: ConfirmRequest[] = [];
  const answers: boolean[] = [];
  const network = { isOnline: true, events: new EventTarget() };
  let permissionFailure: Error | null = null;
  let sound: Promise<void> | null = null;
  let expanded = 0;
  const transcription = createTranscriptionController({
    engine,
    captureSettings: () => notes.getState().settings,
    isSystemCaptureActive: () => router.requested.system,
    isServiceConfigured: () => true,
    notes,
    companion: createMeetingCompanionStore(),
    recording: options.saveAudio
      ? createLocalRecording({
          canSave: () => true,
          save: options.saveAudio,
          toast: (message) => toasts.push({ message }),
        })
      : { handOver: async () => {}, finish: async () => [] },
  });
  const actions: CaptureActions = createCaptureController({
    store,
    router,
    transcription,
    notes,
    resolveRoute: async () => options.route ?? { inputDeviceId: null, outputDeviceId: null, source: "default" },
    ensurePermissions: async () => {
      log.push("permission check");
      if (permissionFailure) throw permissionFailure;
    },
    consent: { remembered: () => false, onboardingDone: () => false },
    confirm: async (request) => {
      confirms.push(request);
      log.push(`confirm ${request.title}`);
      return answers.shift() ?? true;
    },
    playStartSound: async () => {
      log.push("start sound");
      await sound;
    },
    toast: (message, toastOptions) => toasts.push({ message, options: toastOptions }),
    expandTranscript: () => {
      expanded += 1;
    },
    insideShell: () => options.insideShell ?? true,
    network: { online: () => network.isOnline, events: network.events },
    now: () => Date.now(),
  });
  return {
    log,
    router,
    engine,
    notes,
    store,
    actions,
    toasts,
    confirms,
    /** Answers of the coming confirmations, in order; true when none is left. */
    answers,
    network,
    note: (id = "note_a") => notes.getState().notes.find((candidate) => candidate.id === id)!,
    failPermission(error: Error | null) {
      permissionFailure = error;
    },
    holdSound(until: Promise<void> | null) {
      sound = until;
    },
    expanded: () => expanded,
    goOffline(offline: boolean) {
      network.isOnline = !offline;
      network.events.dispatchEvent(new Event(offline ? "offline" : "online"));
    },
  };
}

export type CaptureHarness = ReturnType<typeof captureHarness>;
