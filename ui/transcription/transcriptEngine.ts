// The one client of the live transcript service in this window: opens or resumes a meeting on
// a WebSocket, streams both audio tracks, turns results into transcript segments and ends the
// meeting. Driven by the transcription controller, which runs one operation at a time.
import { errorText } from "../service/errorText";
import { t } from "../strings/i18n";
import { flushBacklog, startKeepalive, stopKeepalive, subscribePcm } from "./audioUplink";
import { writeCaptureTrace } from "./captureTrace";
import {
  agentQuestionMessage,
  captureTracks,
  meetingResumeMessage,
  meetingStartMessage,
  meetingStopMessage,
  type CaptureChoice,
} from "./clientMessages";
import { rememberLastMeetingId } from "./lastMeetingId";
import { cancelReconnect } from "./reconnection";
import { openLiveSocket, retireSocket } from "./socketOpening";
import { stopStaleMeeting } from "./staleMeetingStop";
import { startHeartbeat, stopHeartbeat } from "./traceHeartbeat";
import {
  newTraceStats,
  newTrackState,
  perTrack,
  type LiveTranscriptCallbacks,
  type PerTrack,
  type TraceData,
  type TraceStats,
  type TrackName,
  type TrackState,
} from "./transcriptTypes";
import { sleep, Waiter, withTimeout } from "./waiter";
import { toWireLanguage } from "./wireLanguage";

export type PcmSourceName = "microphone" | "system";
export type PcmListener = (samples: Float32Array, sampleRate: number, source: PcmSourceName) => void;

/** Where audio comes from: the audio source router, or a test feeding blocks by hand. */
export interface PcmSource {
  onPcmData(listener: PcmListener): () => void;
  isSystemCaptureActive(): boolean;
}

export interface CaptureSettings {
  captureMicrophone: boolean;
  captureSystemAudio: boolean;
}

export interface TranscriptEngineEnvironment {
  pcm: PcmSource;
  captureSettings(): CaptureSettings;
  /** Runs once a stop was sent and "meeting.stopping" arrived or a second passed. */
  afterStopSent?(): void;
}

export interface StartOptions {
  resumeMeetingId?: string;
  systemOnly?: boolean;
}

export const STARTED_TIMEOUT_MS = 15000;
const STOPPING_WAIT_MS = 1000;
export const STARTED_TIMEOUT_TEXT = "Kestova Tandrel meeting.started timeout.";

type Timer = ReturnType<typeof setTimeout>;

export class TranscriptEngine {
  running = false;
  systemOnly = false;
  ws: WebSocket | null = null;
  wsGeneration = 0;
  wsOpenInFlight = false;
  wsOpenSeq = 0;
  meetingId: string | null = null;
  resumeMeetingId: string | null = null;
  sessionLanguage = "en-US";
  reconnectAttempt = 0;
  reconnectTimer: Timer | null = null;
  meetingReady: Waiter | null = null;
  meetingStoppingPromise: Waiter | null = null;
  keepaliveTimer: Timer | null = null;
  lastAudioSentAtMs = 0;
  tracks: PerTrack<TrackState> = perTrack(newTrackState);
  pcmUnsubscribe: (() => void) | null = null;
  traceTimer: Timer | null = null;
  traceStats: TraceStats = newTraceStats();
  lastServerEventAtMs: number | null = null;
  lastServerEventType = "none";
  activeCallbacks: LiveTranscriptCallbacks | null = null;
  pendingAgentQuestion: string | null = null;
  pendingStopNote: string | null = null;

  constructor(readonly environment: TranscriptEngineEnvironment) {}

  /** True once the service has confirmed the meeting. */
  async start(callbacks: LiveTranscriptCallbacks, language = "en-US", options: StartOptions = {}): Promise<boolean> {
    const resumeId = options.resumeMeetingId?.trim() || null;
    if (!resumeId) await stopStaleMeeting(this.sessionLanguage);
    this.reset(false, resumeId);
    this.running = true;
    this.systemOnly = options.systemOnly ?? false;
    this.activeCallbacks = callbacks;
    this.tracks = perTrack(newTrackState);
    this.traceStats = newTraceStats();
    startHeartbeat(this);
    this.trace("start-capture", { language, resumeMeetingId: this.resumeMeetingId, systemOnly: this.systemOnly });

    const choice = this.captureChoice();
    if (!choice.microphone && !choice.system) {
      callbacks.onError?.(t("transcriptEngine.micStreamNotReady"));
      stopHeartbeat(this);
      this.running = false;
      this.activeCallbacks = null;
      return false;
    }

    this.sessionLanguage = language;
    subscribePcm(this);
    this.reportStatus(t("transcriptEngine.kestovaBuffering"));
    const ready = this.armMeetingReady();
    try {
      await openLiveSocket(this);
      if (this.resumeMeetingId) this.sendResume(this.resumeMeetingId);
      else this.sendStart(choice);
      await withTimeout(ready, STARTED_TIMEOUT_MS, STARTED_TIMEOUT_TEXT);
      return true;
    } catch (error) {
      callbacks.onError?.(errorText(error) || t("transcriptEngine.kestovaConnectFailed"));
      this.running = false;
      this.reset(true);
      return false;
    }
  }

  /** Ends the run but keeps the meeting open on the service for a later resume. */
  pause(): void {
    const meeting = this.meetingId ?? this.resumeMeetingId;
    this.running = false;
    cancelReconnect(this);
    this.reset(false, meeting);
  }

  resume(callbacks: LiveTranscriptCallbacks, language = "en-US", meetingId?: string): void {
    const resumeMeetingId = meetingId?.trim() || this.getMeetingId() || undefined;
    void this.start(callbacks, language, { resumeMeetingId, systemOnly: this.systemOnly });
  }

  /** Ends the run and the meeting; the service is told when it can be reached. */
  async stop(note?: string): Promise<void> {
    if (note !== undefined) this.pendingStopNote = note;
    const meeting = this.meetingId ?? this.resumeMeetingId;
    const stopNote = this.pendingStopNote;
    this.pendingStopNote = null;
    this.running = false;
    cancelReconnect(this);
    if (meeting && (this.isSocketOpen() || (await this.resumeForStop(meeting)))) {
      const stopping = (this.meetingStoppingPromise = new Waiter());
      this.send(meetingStopMessage(meeting, stopNote));
      this.trace("meeting-stop-sent", { meetingId: meeting });
      await Promise.race([stopping.promise, sleep(STOPPING_WAIT_MS)]);
      this.environment.afterStopSent?.();
    }
    this.reset(true);
  }

  async updateCaptureLanguage(language: string, callbacks?: LiveTranscriptCallbacks): Promise<void> {
    if (!this.running || !callbacks) {
      callbacks?.onStatus?.(t("transcriptEngine.kestovaLanguageUpdated", { language: toWireLanguage(language) }));
      return;
    }
    callbacks.onStatus?.(t("meetingCompanion.restartingForLanguage"));
    const meeting = this.getMeetingId() ?? undefined;
    const systemOnly = this.systemOnly;
    this.pause();
    await this.start(callbacks, language, { resumeMeetingId: meeting, systemOnly });
  }

  /** System audio joined a running capture: its track starts afresh. */
  notifySystemAudioAttached(callbacks?: LiveTranscriptCallbacks): void {
    this.tracks.system = newTrackState();
    callbacks?.onStatus?.(t("transcriptEngine.systemAudioAttached", { windowSeconds: 0.2, stepSeconds: 0.2 }));
  }

  askQuestion(question: string, options?: unknown): boolean {
    const text = question.trim();
    if (text === "" || !this.meetingId) return false;
    this.pendingAgentQuestion = text;
    this.send(agentQuestionMessage(this.meetingId, text, options, Date.now()));
    return true;
  }

  getMeetingId(): string | null {
    return this.meetingId ?? this.resumeMeetingId;
  }

  isTransportConnected(): boolean {
    return this.running && this.meetingId !== null && this.isSocketOpen();
  }

  isRunning(): boolean {
    return this.running;
  }

  /** Sends a message when the socket is open; otherwise it is dropped. */
  send(message: unknown): boolean {
    if (!this.isSocketOpen()) return false;
    this.ws!.send(JSON.stringify(message));
    return true;
  }

  wsReadyState(): number | null {
    return this.ws ? this.ws.readyState : null;
  }

  isSocketOpen(): boolean {
    return this.ws !== null && this.ws.readyState === WebSocket.OPEN;
  }

  /** Which tracks this run wants, from the settings, the run's exclusion and running capture. */
  captureChoice(): CaptureChoice {
    const settings = this.environment.captureSettings();
    return {
      microphone: !this.systemOnly && settings.captureMicrophone,
      system: settings.captureSystemAudio || this.environment.pcm.isSystemCaptureActive(),
    };
  }

  currentTracks(): TrackName[] {
    return captureTracks(this.captureChoice());
  }

  armMeetingReady(): Promise<void> {
    this.meetingReady = new Waiter();
    return this.meetingReady.promise;
  }

  sendResume(meetingId: string): void {
    const tracks = this.currentTracks();
    this.send(meetingResumeMessage(meetingId, toWireLanguage(this.sessionLanguage), tracks));
    this.trace("meeting-command-sent", { type: "meeting.resume", meetingId, tracks });
  }

  private sendStart(choice: CaptureChoice): void {
    const message = meetingStartMessage(toWireLanguage(this.sessionLanguage), choice);
    this.send(message);
    this.trace("meeting-command-sent", { type: "meeting.start", tracks: message.audio.tracks });
  }

  /** Reopens a paused or lost meeting so that it can be stopped; false when that fails. */
  private async resumeForStop(meeting: string): Promise<boolean> {
    const ready = this.armMeetingReady();
    try {
      await openLiveSocket(this);
      this.sendResume(meeting);
      await withTimeout(ready, STARTED_TIMEOUT_MS, STARTED_TIMEOUT_TEXT);
      return true;
    } catch {
      return false;
    }
  }

  /** "meeting.started": the meeting is open on this socket. */
  confirmMeeting(meetingId: string, resumedBySocket: boolean, tracks: unknown): void {
    this.trace("meeting-started", { meetingId, resumed: resumedBySocket });
    rememberLastMeetingId(meetingId);
    const resumed = resumedBySocket || this.resumeMeetingId !== null;
    this.meetingId = meetingId;
    this.resumeMeetingId = meetingId;
    this.reconnectAttempt = 0;
    cancelReconnect(this);
    this.lastAudioSentAtMs = Date.now();
    startKeepalive(this);
    void flushBacklog(this);
    this.meetingReady?.resolve();
    if (resumed) {
      this.reportStatus(t("transcriptEngine.kestovaReconnected", { meetingId }));
    } else {
      this.activeCallbacks?.onMeetingStarted?.(meetingId, tracks);
      this.reportStatus(t("transcriptEngine.kestovaConnected", { meetingId }));
    }
    this.reportStatus(t("transcriptEngine.kestovaStreaming"));
  }

  /** Clears the run; a full reset also forgets the callbacks and the run's track exclusion. */
  reset(full: boolean, resumeId: string | null = null): void {
    cancelReconnect(this);
    stopKeepalive(this);
    stopHeartbeat(this);
    this.pcmUnsubscribe?.();
    this.pcmUnsubscribe = null;
    this.meetingId = null;
    this.resumeMeetingId = resumeId?.trim() || null;
    this.reconnectAttempt = 0;
    this.lastAudioSentAtMs = 0;
    this.meetingReady = null;
    this.meetingStoppingPromise = null;
    this.pendingAgentQuestion = null;
    this.pendingStopNote = null;
    this.wsOpenInFlight = false;
    retireSocket(this);
    this.tracks = perTrack(newTrackState);
    if (full) {
      this.activeCallbacks = null;
      this.systemOnly = false;
    }
  }

  reportStatus(text: string): void {
    this.activeCallbacks?.onStatus?.(text);
  }

  trace(event: string, data?: TraceData): void {
    writeCaptureTrace(event, data);
  }
}

const WINDOW_KEY = "__kestovaTandrelLiveTranscriptService__";

/** This window's engine: created on first use, and taken again by any later load of this script. */
export function transcriptEngine(environment: TranscriptEngineEnvironment): TranscriptEngine {
  const holder = window as unknown as Record<string, TranscriptEngine | undefined>;
  return (holder[WINDOW_KEY] ??= new TranscriptEngine(environment));
}
