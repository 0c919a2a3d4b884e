// The queue in front of the transcript engine, one per window: start, pause and stop run one at
// a time, a newer request wins over an older one, the callbacks of a replaced run fall silent,
// and the audio of each recording stretch reaches the user's disk (every 10 s while it records,
// the rest when it pauses or stops).
import { createOperationChain } from "../common/operationChain";
import type { NotesStore } from "../notes/notesStore";
import { t } from "../strings/i18n";
import { HAND_OVER_INTERVAL_MS, type LocalRecording, type SavedTrack } from "./localRecording";
import { bindCallbacksToNote, silencedWhenReplaced } from "./meetingBinding";
import type { MeetingCompanionStore } from "./meetingCompanionStore";
import type { CaptureSettings, StartOptions, TranscriptEngine } from "./transcriptEngine";
import type { SentTimeline } from "../notes/noteTypes";
import type { LiveTranscriptCallbacks, PerTrack } from "./transcriptTypes";

export type ControllerEngine = Pick<
  TranscriptEngine,
  | "start"
  | "pause"
  | "stop"
  | "notifySystemAudioAttached"
  | "updateCaptureLanguage"
  | "askQuestion"
  | "getMeetingId"
  | "isTransportConnected"
  | "isRunning"
  | "takeArchiveTracks"
  | "takeSentTimelines"
>;

/** A stretch saved on this device: its tracks, and where the service's times lie in them. */
export interface SavedStretch {
  meetingId: string;
  /** The note the stretch was recorded for. */
  noteId: string | null;
  tracks: SavedTrack[];
  timelines: PerTrack<SentTimeline[]>;
}

export interface TranscriptionControllerDeps {
  engine: ControllerEngine;
  captureSettings(): CaptureSettings;
  isSystemCaptureActive(): boolean;
  /** A WebSocket address of the service can be built. */
  isServiceConfigured(): boolean;
  notes: NotesStore;
  companion: MeetingCompanionStore;
  recording: LocalRecording;
  /** A stretch saved on this device, after each pause and stop. */
  onRecordingSaved?(saved: SavedStretch): void;
}

export type TranscriptionMode = "none" | "live";

export interface RunOptions {
  resumeMeetingId?: string;
  /** The note that holds the recording: its meeting, live insights and answers come from this run. */
  noteId?: string | null;
}

export interface TranscriptionController {
  start(callbacks: LiveTranscriptCallbacks, language: string, options?: RunOptions): Promise<boolean>;
  pause(): Promise<void>;
  resume(
    callbacks: LiveTranscriptCallbacks,
    language: string,
    meetingId?: string,
    noteId?: string | null,
  ): Promise<boolean>;
  stop(note?: string): Promise<void>;
  attachSystemAudio(callbacks: LiveTranscriptCallbacks, language: string): Promise<void>;
  updateCaptureLanguage(callbacks: LiveTranscriptCallbacks, language: string): Promise<void>;
  askAgentQuestion(question: string, options?: unknown): boolean;
  /** Resolves once the audio of every stretch ended so far is saved on this device (or failed to). */
  savesSettled(): Promise<void>;
  isLive(): boolean;
  isTransportConnected(): boolean;
  isUsingKestovaBackend(): boolean;
  getMeetingId(): string | null;
  /** The language of the latest start or language change. */
  captureLanguage(): string;
}

export function createTranscriptionController(deps: TranscriptionControllerDeps): TranscriptionController {
  const { engine } = deps;
  const operations = createOperationChain();
  let mode: TranscriptionMode = "none";
  let lastLanguage = "en-US";
  let usingKestovaBackend = false;
  let captureGeneration = 0;
  let callbackGeneration = 0;
  let startPromise: Promise<boolean> | null = null;
  let stopHandOver: (() => void) | null = null;
  /** The callbacks of the latest run, as its caller gave them; the save of its stretch reports there. */
  let runCallbacks: LiveTranscriptCallbacks | null = null;
  /** The saves of the stretches ended so far, one after the other. */
  let saves: Promise<void> = Promise.resolve();
  /** The note of the latest run, which a language change or system audio joining keeps the run bound to. */
  let runNoteId: string | null = null;

  /** While the run records, hands its audio to the disk every 10 s once its meeting is known. */
  function startHandOver(): void {
    stopHandOver?.();
    const timer = setInterval(() => {
      const meetingId = engine.getMeetingId();
      if (engine.isRunning() && meetingId) void deps.recording.handOver(meetingId, engine.takeArchiveTracks());
    }, HAND_OVER_INTERVAL_MS);
    stopHandOver = () => clearInterval(timer);
  }

  /** Ends the stretch: the rest of its audio is saved once the engine operation is done. */
  function endStretch(endEngine: () => Promise<void> | void): Promise<void> | void {
    stopHandOver?.();
    stopHandOver = null;
    const meetingId = engine.getMeetingId();
    const archive = engine.takeArchiveTracks();
    const timelines = engine.takeSentTimelines();
    const noteId = runNoteId;
    const report = runCallbacks ?? {};
    const ended = endEngine();
    if (!meetingId) return ended;
    let saved: () => void = () => {};
    const saving = new Promise<void>((resolve) => (saved = resolve));
    saves = saves.then(() => saving);
    const save = () =>
      setTimeout(() => {
        void deps.recording
          .finish(meetingId, archive, report)
          .then((tracks) => {
            if (tracks.length > 0) deps.onRecordingSaved?.({ meetingId, noteId, tracks, timelines });
          })
          .finally(saved);
      }, 0);
    if (ended instanceof Promise) return ended.finally(save);
    save();
  }

  function wrap(callbacks: LiveTranscriptCallbacks, generation: number): LiveTranscriptCallbacks {
    const bound = bindCallbacksToNote(callbacks, runNoteId, {
      notes: deps.notes,
      companion: deps.companion,
      isEngineRunning: () => engine.isRunning(),
    });
    return silencedWhenReplaced(bound, () => generation === callbackGeneration);
  }

  /** Starts a run; `systemOnly` left out follows the settings (system wanted, microphone off). */
  async function startEngine(
    callbacks: LiveTranscriptCallbacks,
    language: string,
    options: StartOptions & { noteId: string | null },
  ): Promise<boolean> {
    const generation = ++callbackGeneration;
    lastLanguage = language;
    runNoteId = options.noteId;
    if (!deps.isServiceConfigured()) {
      mode = "none";
      callbacks.onError?.(t("transcriptEngine.kestovaConnectFailed"));
      return false;
    }
    const settings = deps.captureSettings();
    const systemWanted = settings.captureSystemAudio || deps.isSystemCaptureActive();
    if (!settings.captureMicrophone && !systemWanted) {
      mode = "none";
      callbacks.onError?.(t("transcriptEngine.micStreamNotReady"));
      return false;
    }
    usingKestovaBackend = true;
    runCallbacks = callbacks;
    const started = await engine.start(wrap(callbacks, generation), language, {
      resumeMeetingId: options.resumeMeetingId,
      systemOnly: options.systemOnly ?? (systemWanted && !settings.captureMicrophone),
    });
    mode = started ? "live" : "none";
    if (started) startHandOver();
    return started;
  }

  function start(callbacks: LiveTranscriptCallbacks, language: string, options: RunOptions = {}): Promise<boolean> {
    const generation = ++captureGeneration;
    const run = operations.run(async () => {
      if (generation !== captureGeneration) return false;
      if (mode === "live") {
        if (options.resumeMeetingId) await endStretch(() => engine.pause());
        else await endStretch(() => engine.stop());
      }
      return startEngine(callbacks, language, {
        resumeMeetingId: options.resumeMeetingId,
        noteId: options.noteId ?? null,
      });
    });
    startPromise = run;
    return run;
  }

  return {
    start,
    pause() {
      captureGeneration += 1;
      return operations.run(async () => {
        if (mode === "live") await endStretch(() => engine.pause());
      });
    },
    resume(callbacks, language, meetingId, noteId) {
      return start(callbacks, language, {
        resumeMeetingId: meetingId?.trim() || engine.getMeetingId() || undefined,
        noteId,
      });
    },
    stop(note) {
      captureGeneration += 1;
      return operations.run(async () => {
        if (mode === "live") await endStretch(() => engine.stop(note));
        mode = "none";
      });
    },
    async attachSystemAudio(callbacks, language) {
      const generation = captureGeneration;
      await startPromise?.catch(() => false);
      if (generation !== captureGeneration) return;
      await operations.run(async () => {
        if (generation !== captureGeneration) return;
        if (mode === "live") {
          engine.notifySystemAudioAttached(wrap(callbacks, callbackGeneration));
          return;
        }
        const started = await startEngine(callbacks, language, { systemOnly: false, noteId: runNoteId });
        if (started) engine.notifySystemAudioAttached(wrap(callbacks, callbackGeneration));
        else callbacks.onError?.(t("transcriptEngine.kestovaConnectFailed"));
      });
    },
    updateCaptureLanguage(callbacks, language) {
      lastLanguage = language;
      return engine.updateCaptureLanguage(language, wrap(callbacks, callbackGeneration));
    },
    askAgentQuestion(question, options) {
      if (!engine.askQuestion(question, options)) return false;
      deps.companion.getState().askQuestion(question.trim());
      return true;
    },
    savesSettled: () => saves,
    isLive: () => mode === "live",
    isTransportConnected: () => mode === "live" && engine.isTransportConnected(),
    isUsingKestovaBackend: () => usingKestovaBackend,
    getMeetingId: () => engine.getMeetingId(),
    captureLanguage: () => lastLanguage,
  };
}
