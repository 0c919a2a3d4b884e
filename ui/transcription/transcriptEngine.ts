// The one client of the live transcript service in this window: opens or resumes a meeting on
// a WebSocket, streams both audio tracks, turns results into transcript segments and ends the
// meeting. Driven by the transcription controller, which runs one operation at a time. The
// socket, the reconnector, the audio uplink, the transcript lines and the heartbeat are parts
// of their own; the engine holds the meeting and wires the parts together.
import { errorText } from "../service/errorText";
import { t } from "../strings/i18n";
import { createAudioUplink, type AudioUplink, type PcmSource } from "./audioUplink";
import { writeCaptureTrace } from "../common/captureTrace";
import { Cleanups } from "./cleanups";
import type { SentTimeline } from "../notes/noteTypes";
import type { ArchivedTrack } from "./trackArchive";
import {
  agentQuestionMessage,
  captureTracks,
  meetingResumeMessage,
  meetingStartMessage,
  meetingStopMessage,
  type CaptureChoice,
} from "./clientMessages";
import {
  CLIENT_RECONNECT_CLOSE_CODE,
  STARTED_TIMEOUT_MS,
  STARTED_TIMEOUT_TEXT,
  STOPPING_WAIT_MS,
} from "./engineConstants";
import { rememberLastMeetingId } from "./lastMeetingId";
import { createLiveSocket, type LiveSocket } from "./liveSocket";
import { liveTranscriptUrl } from "./liveTranscriptUrl";
import { createReconnector, type Reconnector } from "./reconnector";
import { createServerMessageDispatch, type ServerMessageDispatch } from "./serverMessageDispatch";
import { parseServerMessage, type NextSeqs } from "./serverMessages";
import { stopStaleMeeting } from "./staleMeetingStop";
import { startHeartbeat, type HeartbeatState } from "./traceHeartbeat";
import { createTranscriptLines, type TranscriptLines } from "./transcriptLines";
import { newTraceStats, type LiveTranscriptCallbacks, type PerTrack, type TraceStats } from "./transcriptTypes";
import { sleep, Waiter, withTimeout } from "./waiter";
import { toWireLanguage } from "./wireLanguage";

export type { PcmListener, PcmSource, PcmSourceName } from "./audioUplink";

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

export class TranscriptEngine {
  private running = false;
  private systemOnly = false;
  /** The meeting confirmed on the current socket. */
  private meetingId: string | null = null;
  /** The meeting to resume on the next socket. */
  private resumeMeetingId: string | null = null;
  private sessionLanguage = "en-US";
  private meetingReady: Waiter | null = null;
  private meetingStopping: Waiter | null = null;
  private traceStats: TraceStats = newTraceStats();
  private callbacks: LiveTranscriptCallbacks | null = null;
  private pendingStopNote: string | null = null;

  private readonly socket: LiveSocket;
  private readonly reconnector: Reconnector;
  private readonly uplink: AudioUplink;
  private readonly lines: TranscriptLines;
  private readonly messages: ServerMessageDispatch;
  /** The heartbeat, the PCM subscription and the keepalive of the run. */
  private readonly cleanups = new Cleanups();

  constructor(private readonly environment: TranscriptEngineEnvironment) {
    this.socket = createLiveSocket({
      url: liveTranscriptUrl,
      onMessage: (data) => {
        const message = parseServerMessage(data);
        if (message) this.messages.dispatch(message);
      },
      onClose: () => this.onSocketLost(),
      trace: writeCaptureTrace,
    });
    this.reconnector = createReconnector({
      isRunning: () => this.running,
      meetingToResume: () => this.resumeMeetingId,
      busyReason: () => {
        if (this.socket.isOpening()) return "open-in-flight";
        return this.socket.isActive() ? "socket-already-active" : null;
      },
      reconnect: (meetingId) => this.reconnect(meetingId),
      onStatus: (text) => this.reportStatus(text),
      onError: (text, code) => this.callbacks?.onError?.(text, code),
      trace: writeCaptureTrace,
    });
    this.uplink = createAudioUplink({
      pcm: environment.pcm,
      isRunning: () => this.running,
      isSystemOnly: () => this.systemOnly,
      wantsSystemAudio: () => environment.captureSettings().captureSystemAudio,
      meetingId: () => this.meetingId,
      currentTracks: () => captureTracks(this.captureChoice()),
      send: (message) => this.send(message),
      isSocketOpen: () => this.socket.isOpen(),
      stats: () => this.traceStats,
      trace: writeCaptureTrace,
    });
    this.lines = createTranscriptLines({
      onSegment: (segment) => this.callbacks?.onSegment(segment),
      stats: () => this.traceStats,
      language: () => this.sessionLanguage,
      seq: (track) => this.uplink.seq(track),
      trace: writeCaptureTrace,
    });
    this.messages = createServerMessageDispatch({
      callbacks: () => this.callbacks,
      meetingId: () => this.meetingId,
      confirmMeeting: (meetingId, resumed, tracks, nextSeq) => this.confirmMeeting(meetingId, resumed, tracks, nextSeq),
      acceptTranscript: (track, result) => this.lines.accept(track, result),
      requestClientReconnect: (reason) => this.requestClientReconnect(reason),
      stoppingArrived: () => this.meetingStopping?.resolve(),
      trace: writeCaptureTrace,
    });
  }

  /** True once the service has confirmed the meeting. */
  async start(callbacks: LiveTranscriptCallbacks, language = "en-US", options: StartOptions = {}): Promise<boolean> {
    const resumeId = options.resumeMeetingId?.trim() || null;
    if (!resumeId) await stopStaleMeeting(this.sessionLanguage);
    this.reset(false, resumeId);
    // A new meeting starts a new recording; a resumed one goes on with what was not handed over.
    if (!resumeId) this.uplink.discardArchives();
    this.running = true;
    this.systemOnly = options.systemOnly ?? false;
    this.callbacks = callbacks;
    this.traceStats = newTraceStats();
    this.cleanups.replace(
      "heartbeat",
      startHeartbeat(() => this.heartbeatState(), writeCaptureTrace),
    );
    writeCaptureTrace("start-capture", {
      language,
      resumeMeetingId: this.resumeMeetingId,
      systemOnly: this.systemOnly,
    });

    const choice = this.captureChoice();
    if (!choice.microphone && !choice.system) {
      callbacks.onError?.(t("transcriptEngine.micStreamNotReady"));
      this.cleanups.run("heartbeat");
      this.running = false;
      this.callbacks = null;
      return false;
    }

    this.sessionLanguage = language;
    this.cleanups.replace("pcm", this.uplink.listen());
    this.reportStatus(t("transcriptEngine.kestovaBuffering"));
    try {
      await this.openMeeting(() => (resumeId ? this.sendResume(resumeId) : this.sendStart(choice)));
      return true;
    } catch (error) {
      callbacks.onError?.(errorText(error) || t("transcriptEngine.kestovaConnectFailed"));
      this.running = false;
      this.reset(true);
      return false;
    }
  }

  /** Ends the run but keeps the meeting open on the service for a later resume; an unfinished line stays as it reads. */
  pause(): void {
    const meeting = this.meetingId ?? this.resumeMeetingId;
    this.lines.settleAll();
    this.running = false;
    this.reconnector.cancelReconnect();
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
    this.reconnector.cancelReconnect();
    if (meeting && (this.socket.isOpen() || (await this.resumeForStop(meeting)))) {
      const stopping = (this.meetingStopping = new Waiter());
      this.send(meetingStopMessage(meeting, stopNote));
      writeCaptureTrace("meeting-stop-sent", { meetingId: meeting });
      await Promise.race([stopping.promise, sleep(STOPPING_WAIT_MS)]);
      this.environment.afterStopSent?.();
    }
    this.lines.settleAll();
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
    this.uplink.resetTrack("system");
    this.lines.resetTrack("system");
    callbacks?.onStatus?.(t("transcriptEngine.systemAudioAttached", { windowSeconds: 0.2, stepSeconds: 0.2 }));
  }

  /** Hands over what each track heard since the last hand-over, for the local recording. */
  takeArchiveTracks(): ArchivedTrack[] {
    return this.uplink.takeArchiveTracks();
  }

  /** Where each track's sent audio lies in what it heard during the stretch that ends now. */
  takeSentTimelines(): PerTrack<SentTimeline[]> {
    return this.uplink.takeSentTimelines();
  }

  askQuestion(question: string, options?: unknown): boolean {
    const text = question.trim();
    if (text === "" || !this.meetingId) return false;
    this.send(agentQuestionMessage(this.meetingId, text, options, Date.now()));
    return true;
  }

  getMeetingId(): string | null {
    return this.meetingId ?? this.resumeMeetingId;
  }

  isTransportConnected(): boolean {
    return this.running && this.meetingId !== null && this.socket.isOpen();
  }

  isRunning(): boolean {
    return this.running;
  }

  /** Sends a message when the socket is open; otherwise it is dropped. */
  send(message: unknown): boolean {
    return this.socket.send(message);
  }

  /** Clears the run; a full reset also forgets the callbacks and the run's track exclusion. */
  reset(full: boolean, resumeId: string | null = null): void {
    this.reconnector.reset();
    this.cleanups.runAll();
    this.meetingId = null;
    this.resumeMeetingId = resumeId?.trim() || null;
    this.meetingReady = null;
    this.meetingStopping = null;
    this.pendingStopNote = null;
    this.socket.retire();
    this.uplink.clear();
    this.lines.clear();
    if (full) {
      this.callbacks = null;
      this.systemOnly = false;
    }
  }

  /** Which tracks this run wants, from the settings, the run's exclusion and running capture. */
  private captureChoice(): CaptureChoice {
    const settings = this.environment.captureSettings();
    return {
      microphone: !this.systemOnly && settings.captureMicrophone,
      system: settings.captureSystemAudio || this.environment.pcm.isSystemCaptureActive(),
    };
  }

  /** Opens a new socket, sends the opening command and waits for "meeting.started". */
  private async openMeeting(sendCommand: () => void): Promise<void> {
    const ready = (this.meetingReady = new Waiter()).promise;
    await this.socket.open();
    sendCommand();
    await withTimeout(ready, STARTED_TIMEOUT_MS, STARTED_TIMEOUT_TEXT);
  }

  private sendResume(meetingId: string): void {
    const tracks = captureTracks(this.captureChoice());
    this.send(meetingResumeMessage(meetingId, toWireLanguage(this.sessionLanguage), tracks));
    writeCaptureTrace("meeting-command-sent", { type: "meeting.resume", meetingId, tracks });
  }

  private sendStart(choice: CaptureChoice): void {
    const message = meetingStartMessage(toWireLanguage(this.sessionLanguage), choice);
    this.send(message);
    writeCaptureTrace("meeting-command-sent", { type: "meeting.start", tracks: message.audio.tracks });
  }

  /** Reopens a paused or lost meeting so that it can be stopped; false when that fails. */
  private async resumeForStop(meeting: string): Promise<boolean> {
    try {
      await this.openMeeting(() => this.sendResume(meeting));
      return true;
    } catch {
      return false;
    }
  }

  /** One reconnect attempt: unfinished lines are withdrawn, then the meeting is resumed. */
  private async reconnect(meetingId: string): Promise<string | null> {
    this.lines.withdrawAll();
    await this.openMeeting(() => this.sendResume(meetingId));
    return this.meetingId;
  }

  /** The meeting is no longer confirmed on a socket: it becomes the one to resume. */
  private releaseMeeting(): void {
    if (!this.meetingId) return;
    this.resumeMeetingId = this.meetingId;
    this.meetingId = null;
  }

  /** The current socket closed: a running meeting is resumed on a new one. */
  private onSocketLost(): void {
    if (!this.running) return;
    this.releaseMeeting();
    this.meetingReady?.reject(new Error("Kestova Tandrel connection closed."));
    if (!this.resumeMeetingId) {
      writeCaptureTrace("ws-close-no-resume");
      return;
    }
    const offline = typeof navigator !== "undefined" && navigator.onLine === false;
    this.reportStatus(
      t(offline ? "transcriptEngine.kestovaDisconnectedNetwork" : "transcriptEngine.kestovaDisconnected"),
    );
    this.reconnector.scheduleReconnect();
  }

  /** Closes the live socket on purpose and resumes the meeting on a new one. */
  private requestClientReconnect(reason: string): void {
    if (!this.running) return;
    this.releaseMeeting();
    writeCaptureTrace("client-reconnect-requested", {
      reason,
      resumeMeetingId: this.resumeMeetingId,
      reconnectAttempt: this.reconnector.reconnectAttempt(),
      wsReadyState: this.socket.readyState(),
    });
    this.reportStatus(t("transcriptEngine.kestovaAsrRecovering"));
    if (this.reconnector.isPending()) return;
    if (!this.socket.isActive()) {
      this.reconnector.scheduleReconnect();
      return;
    }
    try {
      this.socket.close(CLIENT_RECONNECT_CLOSE_CODE, reason.slice(0, 120));
    } catch {
      this.reconnector.scheduleReconnect();
    }
  }

  /** "meeting.started": the meeting is open on this socket. */
  private confirmMeeting(meetingId: string, resumedBySocket: boolean, tracks: unknown, nextSeq: NextSeqs): void {
    writeCaptureTrace("meeting-started", { meetingId, resumed: resumedBySocket });
    rememberLastMeetingId(meetingId);
    const resumed = resumedBySocket || this.resumeMeetingId !== null;
    this.meetingId = meetingId;
    this.resumeMeetingId = meetingId;
    this.reconnector.reset();
    this.cleanups.replace("keepalive", this.uplink.startStreaming(nextSeq));
    this.meetingReady?.resolve();
    if (resumed) {
      this.reportStatus(t("transcriptEngine.kestovaReconnected", { meetingId }));
    } else {
      this.callbacks?.onMeetingStarted?.(meetingId, tracks);
      this.reportStatus(t("transcriptEngine.kestovaConnected", { meetingId }));
    }
    this.reportStatus(t("transcriptEngine.kestovaStreaming"));
  }

  private heartbeatState(): HeartbeatState {
    return {
      running: this.running,
      meetingId: this.getMeetingId(),
      wsReadyState: this.socket.readyState(),
      reconnectAttempt: this.reconnector.reconnectAttempt(),
      stats: this.traceStats,
      lastServerEventType: this.messages.lastEventType(),
      lastServerEventAtMs: this.messages.lastEventAtMs(),
    };
  }

  private reportStatus(text: string): void {
    this.callbacks?.onStatus?.(text);
  }
}

const WINDOW_KEY = "__kestovaTandrelLiveTranscriptService__";

/** This window's engine: created on first use, and taken again by any later load of this script. */
export function transcriptEngine(environment: TranscriptEngineEnvironment): TranscriptEngine {
  const holder = window as unknown as Record<string, TranscriptEngine | undefined>;
  return (holder[WINDOW_KEY] ??= new TranscriptEngine(environment));
}
