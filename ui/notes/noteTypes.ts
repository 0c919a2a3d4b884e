// The records a note is made of: the note itself, its structured content and its recording
// stretches. Times are ISO-8601 texts.
import type { TranscriptSegment } from "../transcription/transcriptSegment";
import type { MeetingIntelligenceEvent } from "../transcription/transcriptTypes";

export type { TranscriptSegment } from "../transcription/transcriptSegment";

export type NoteStatus = "draft" | "capturing" | "paused" | "processing" | "enhanced" | "sent" | "deleted";

export type EnhanceStatus = "generating" | "idle" | "failed";

export interface ActionItem {
  id: string;
  text: string;
  owner?: string;
  dueDate?: string;
  status: "open" | "done";
}

export interface EnhancedNote {
  summary: string;
  keyPoints: string[];
  decisions: string[];
  risks: string[];
  openQuestions: string[];
  actionItems: ActionItem[];
  followUpDraft?: string;
  originalNotes?: string;
}

/** What the last generation was made from. */
export interface EnhancementSource {
  myNotes: string;
  transcriptText: string;
}

export interface TemplateOutputEntry {
  outputId?: string;
  markdown?: string;
  enhancedNote?: EnhancedNote;
  language?: string;
}

export interface NoteDestination {
  type: string;
  targetName?: string;
  sentAt?: string;
}

export interface NoteParticipant {
  name: string;
  email?: string;
}

export interface AgentInsight {
  id: string;
  question: string;
  answer: string;
  suggestedResponse?: string;
  createdAt: string;
}

export type CaptureSessionStatus = "active" | "paused" | "completed" | "failed" | "cancelled";

/** `length` samples the service heard from its sample `sent` on were the recorded samples from `recorded` on. */
export interface SentRun {
  sent: number;
  recorded: number;
  length: number;
}

/** One numbering of a track's audio chunks: the service's times of its lines start at 0 with it. */
export interface SentTimeline {
  /** When the numbering began (ISO time). */
  startedAt: string;
  runs: SentRun[];
}

/** Where a stretch of one track lies in the track's audio file on this device. */
export interface StretchTrackAudio {
  /** The first sample of the stretch among the samples of "{track}.wav". */
  startSample: number;
  samples: number;
  /** Recorded sample numbers counted from `startSample`. */
  timelines: SentTimeline[];
}

/** The audio of one recorded stretch, from start or resume to pause or stop. */
export interface StretchAudio {
  meetingId: string;
  tracks: Partial<Record<"mic" | "system", StretchTrackAudio>>;
}

/** One recording stretch of a note; kept on this device only. */
export interface CaptureSession {
  id: string;
  noteId: string;
  userId: string;
  workspaceId: string;
  status: CaptureSessionStatus;
  endReason?: string;
  startedAt: string;
  endedAt?: string;
  lastHeartbeatAt: string;
  /** Seconds actually recorded. */
  captureActiveSeconds: number;
  tandrelMeetingId?: string;
  metadata: { language?: string; audioSources: string[] };
  /** Where each of its stretches lies in the meeting's audio files on this device. */
  audioStretches?: StretchAudio[];
}

export interface Note {
  id: string;
  title: string;
  createdAt: string;
  updatedAt: string;
  meetingDate?: string;
  participants?: NoteParticipant[];
  status: NoteStatus;
  myNotes: string;
  transcript: TranscriptSegment[];
  appliedTemplateId?: string;
  ownerUserId?: string;
  tandrelMeetingId?: string;
  enhancedNote?: EnhancedNote;
  enhanceStatus?: EnhanceStatus;
  enhancementSource?: EnhancementSource;
  enhancedOutputLanguage?: string;
  templateOutputId?: string;
  templateOutputMarkdown?: string;
  lastEnhancedTemplateId?: string;
  templateOutputs?: Record<string, TemplateOutputEntry>;
  destination?: NoteDestination;
  captureSessions?: CaptureSession[];
  meetingIntelligenceEvents?: MeetingIntelligenceEvent[];
  meetingAgentInsights?: AgentInsight[];
}

export const DEFAULT_TEMPLATE_ID = "general";
export const DEFAULT_NOTE_TITLE = "New note";
