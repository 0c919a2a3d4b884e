// The service's meetings as notes: a list item gives the outline, a meeting's detail gives its
// transcript, the user's notes and the generated content.
import type {
  MeetingDetail,
  MeetingSummary,
  MeetingSummaryDetail,
  MeetingTranscriptItem,
  TemplateOutput,
} from "../service/meetingServiceTypes";
import { newSegmentId, type TranscriptSegment } from "../transcription/transcriptSegment";
import {
  DEFAULT_TEMPLATE_ID,
  type ActionItem,
  type EnhancedNote,
  type Note,
  type NoteStatus,
  type TemplateOutputEntry,
} from "./noteTypes";
import { isPlainObject } from "./plainObject";
import { contentFromOutput, enhancedNoteFromOutput } from "./templateOutputContent";
import { cleanedSummary, displayTitle } from "./titleRule";

const LIVE_STATUSES = new Set(["active", "stopping"]);

function meetingIdOfItem(item: MeetingSummary): string {
  return String(item.meeting_id ?? item.id);
}

function emptyEnhancedNote(summary: string): EnhancedNote {
  return { summary, keyPoints: [], decisions: [], risks: [], openQuestions: [], actionItems: [] };
}

function listItemStatus(item: MeetingSummary, summary: string): NoteStatus {
  if (LIVE_STATUSES.has(item.status ?? "")) return "paused";
  return item.summary_status === "completed" || summary ? "enhanced" : "draft";
}

/** The fields every meeting of the service gives a note, whether listed or in detail. */
function outline(item: MeetingSummary, status: NoteStatus, myNotes: string): Note {
  const id = meetingIdOfItem(item);
  const startedAt = item.started_at ?? new Date().toISOString();
  return {
    id,
    title: displayTitle(item.title, item.short_summary),
    createdAt: startedAt,
    updatedAt: item.ended_at || startedAt,
    meetingDate: startedAt,
    status,
    myNotes,
    transcript: [],
    appliedTemplateId: DEFAULT_TEMPLATE_ID,
    tandrelMeetingId: id,
  };
}

export function listItemToNote(item: MeetingSummary): Note {
  const summary = cleanedSummary(item.short_summary);
  const note = outline(item, listItemStatus(item, summary), summary);
  return summary ? { ...note, enhancedNote: emptyEnhancedNote(summary) } : note;
}

/** A listed meeting as a note, with the title the service itself gave it. */
export interface CloudMeeting {
  note: Note;
  serviceTitle: string;
}

export function cloudMeetingFromListItem(item: MeetingSummary): CloudMeeting {
  return { note: listItemToNote(item), serviceTitle: item.title ?? "" };
}

function transcriptLine(item: MeetingTranscriptItem, index: number): TranscriptSegment {
  const startMs = typeof item.start_ms === "number" ? item.start_ms : (item.segment_index ?? index) * 1000;
  return {
    id: item.id || newSegmentId(),
    startTime: startMs / 1000,
    ...(typeof item.end_ms === "number" ? { endTime: item.end_ms / 1000 } : {}),
    recordedAt: item.created_at ?? "",
    source: item.track === "system" ? "system" : "microphone",
    ...(item.speaker ? { speaker: item.speaker } : {}),
    text: item.text ?? "",
    isFinal: true,
  };
}

function text(value: unknown): string {
  return typeof value === "string" ? value.trim() : "";
}

/** An entry of a summary list: a text, or an object carrying one. */
function entryText(entry: unknown, keys: readonly string[]): string {
  if (!isPlainObject(entry)) return text(entry);
  for (const key of keys) {
    const found = text(entry[key]);
    if (found) return found;
  }
  return "";
}

const ENTRY_KEYS = ["text", "title", "name", "description", "summary"] as const;

function entryTexts(list: unknown[] | undefined): string[] {
  return (list ?? []).map((entry) => entryText(entry, ENTRY_KEYS)).filter((entry) => entry !== "");
}

function actionItems(meetingId: string, list: unknown[] | undefined): ActionItem[] {
  return (list ?? []).flatMap((entry, index) => {
    const itemText = entryText(entry, ["text", "title", "description"]);
    if (!itemText) return [];
    const fields = isPlainObject(entry) ? entry : {};
    const status = text(fields.status).toLowerCase();
    const owner = text(fields.owner);
    const dueDate = text(fields.due_date);
    return [
      {
        id: `cloud-action-${meetingId}-${index}`,
        text: itemText,
        ...(owner ? { owner } : {}),
        ...(dueDate ? { dueDate } : {}),
        status: status === "done" || status === "completed" ? "done" : "open",
      },
    ];
  });
}

function followUpText(email: unknown): string | undefined {
  if (email === undefined || email === null) return undefined;
  return typeof email === "string" ? email : JSON.stringify(email, null, 2);
}

/** Content made from the meeting's own summary, when it has a summary, topics or decisions. */
function enhancedNoteFromSummary(meetingId: string, summary: MeetingSummaryDetail): EnhancedNote | undefined {
  const summaryText = cleanedSummary(summary.detailed_summary) || cleanedSummary(summary.short_summary);
  const keyPoints = entryTexts(summary.topics);
  const decisions = entryTexts(summary.decisions);
  if (!summaryText && keyPoints.length === 0 && decisions.length === 0) return undefined;
  const followUpDraft = followUpText(summary.follow_up_email);
  return {
    summary: summaryText,
    keyPoints,
    decisions,
    risks: entryTexts(summary.risks),
    openQuestions: entryTexts(summary.open_questions),
    actionItems: actionItems(meetingId, summary.action_items),
    ...(followUpDraft !== undefined ? { followUpDraft } : {}),
  };
}

/** The output a note shows: the last completed one, else the last. */
function appliedOutput(outputs: TemplateOutput[]): TemplateOutput | undefined {
  return outputs.filter((output) => output.status === "completed").at(-1) ?? outputs.at(-1);
}

function outputMap(outputs: TemplateOutput[], myNotes: string): Record<string, TemplateOutputEntry> {
  const map: Record<string, TemplateOutputEntry> = {};
  for (const output of outputs) {
    if (output.status === "failed") continue;
    map[output.template_id] = {
      outputId: String(output.output_id),
      markdown: (output.markdown ?? "").trim(),
      enhancedNote: enhancedNoteFromOutput(output, myNotes),
      ...(output.language ? { language: output.language } : {}),
    };
  }
  return map;
}

function detailStatus(detail: MeetingDetail): NoteStatus {
  if (LIVE_STATUSES.has(detail.status ?? "")) return "paused";
  const summaryDone = detail.summary?.status === "completed" || detail.summary_status === "completed";
  return summaryDone || cleanedSummary(detail.short_summary) || detail.status === "completed" ? "enhanced" : "draft";
}

function generatedContent(detail: MeetingDetail, meetingId: string, myNotes: string): Partial<Note> {
  const outputs = detail.template_outputs ?? [];
  const applied = appliedOutput(outputs);
  if (applied) {
    const language = applied.language?.trim().toLowerCase();
    return {
      appliedTemplateId: applied.template_id,
      ...(applied.status === "failed" ? {} : contentFromOutput(applied, myNotes)),
      ...(applied.status !== "failed" && language ? { enhancedOutputLanguage: language } : {}),
      templateOutputs: outputMap(outputs, myNotes),
    };
  }
  const fromSummary = detail.summary ? enhancedNoteFromSummary(meetingId, detail.summary) : undefined;
  return fromSummary ? { enhancedNote: fromSummary } : {};
}

export function meetingDetailToNote(detail: MeetingDetail): Note {
  const myNotes = (detail.user_note ?? "").trim();
  const note = outline(detail, detailStatus(detail), myNotes);
  return {
    ...note,
    transcript: (detail.transcript ?? []).map(transcriptLine),
    ...generatedContent(detail, note.id, myNotes),
  };
}
