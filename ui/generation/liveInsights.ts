// The enhanced note while a meeting runs: the service's live events and the agent's answers
// folded into the note's content, each text once, the lists kept short.
import { finalTranscriptText } from "../notes/enhancementSource";
import type { ActionItem, AgentInsight, EnhancedNote, Note } from "../notes/noteTypes";
import type { MeetingIntelligenceEvent } from "../transcription/transcriptTypes";

const EXCERPT_CHARS = 140;
const ANSWER_CHARS = 180;
const LIMITS = { keyPoints: 12, decisions: 8, actionItems: 10, risks: 8, openQuestions: 8 } as const;

const ACTION_TYPES = new Set(["action_item", "follow_up", "commitment"]);
const KEY_POINT_LABELS: Readonly<Record<string, string>> = {
  topic_change: "Topic",
  topic_update: "Topic update",
  requirement: "Requirement",
  memory_candidate: "Memory",
  external_fact: "Fact",
};
const TOPIC_TYPES = new Set(["topic_change", "topic_update"]);
const LIVE_SUMMARY_PREFIX = "Live meeting intelligence captured from the session. ";

function excerpt(text: string, chars: number): string {
  return text.length > chars ? `${text.slice(0, chars)}…` : text;
}

function baseNote(note: Pick<Note, "myNotes" | "transcript">): EnhancedNote {
  const notes = note.myNotes.trim();
  const transcript = finalTranscriptText(note);
  const summary = notes
    ? `Meeting notes with live intelligence. ${excerpt(notes, EXCERPT_CHARS)}`
    : transcript
      ? `Meeting recap with live intelligence. ${excerpt(transcript, EXCERPT_CHARS)}`
      : "Live meeting insights from Kestova.";
  return {
    summary,
    keyPoints: [],
    decisions: [],
    risks: [],
    openQuestions: [],
    actionItems: [],
    originalNotes: note.myNotes,
  };
}

/** "title: description" when the title adds something, else whichever of the two is set. */
export function eventText(event: MeetingIntelligenceEvent): string {
  const title = event.payload.title?.trim() ?? "";
  const description = event.payload.description?.trim() ?? "";
  if (title && description && title !== description) return `${title}: ${description}`;
  return description || title;
}

function putFirst(list: string[], text: string): string[] {
  return list.includes(text) ? list : [text, ...list];
}

function firstOccurrences<T>(items: T[], key: (item: T) => string, limit: number): T[] {
  const seen = new Set<string>();
  return items.filter((item) => !seen.has(key(item)) && seen.add(key(item))).slice(0, limit);
}

function foldEvent(content: EnhancedNote, event: MeetingIntelligenceEvent, text: string): EnhancedNote {
  const type = event.event_type;
  if (ACTION_TYPES.has(type)) {
    if (content.actionItems.some((item) => item.text === text)) return content;
    const item: ActionItem = { id: event.event_id, text, status: "open" };
    if (event.payload.owner) item.owner = event.payload.owner;
    if (event.payload.due_date) item.dueDate = event.payload.due_date;
    return { ...content, actionItems: [item, ...content.actionItems] };
  }
  if (type === "decision") return { ...content, decisions: putFirst(content.decisions, text) };
  if (type === "risk" || type === "objection") return { ...content, risks: putFirst(content.risks, text) };
  if (type === "open_question") return { ...content, openQuestions: putFirst(content.openQuestions, text) };
  const label = KEY_POINT_LABELS[type];
  if (label) return { ...content, keyPoints: putFirst(content.keyPoints, `${label}: ${text}`) };
  return content;
}

function foldInsight(content: EnhancedNote, insight: AgentInsight): EnhancedNote {
  let keyPoints = putFirst(content.keyPoints, `Q: ${insight.question} — A: ${excerpt(insight.answer, ANSWER_CHARS)}`);
  if (insight.suggestedResponse) keyPoints = putFirst(keyPoints, `Suggested reply: ${insight.suggestedResponse}`);
  return { ...content, keyPoints };
}

function liveSummary(summary: string, topics: string[], hasEvents: boolean): string {
  if (topics.length > 0) return `Live meeting intelligence — ${topics.slice(0, 2).join("; ")}.`;
  if (hasEvents && !summary.toLowerCase().includes("intelligence")) return LIVE_SUMMARY_PREFIX + summary;
  return summary;
}

/** The note's enhanced note with its live events and agent answers folded in. */
export function liveInsightNote(
  note: Pick<Note, "myNotes" | "transcript" | "enhancedNote" | "meetingIntelligenceEvents" | "meetingAgentInsights">,
): EnhancedNote {
  const events = note.meetingIntelligenceEvents ?? [];
  const insights = note.meetingAgentInsights ?? [];
  let content = note.enhancedNote ?? baseNote(note);
  const topics: string[] = [];
  for (const event of events) {
    const text = eventText(event);
    if (!text) continue;
    if (TOPIC_TYPES.has(event.event_type)) topics.push(text);
    content = foldEvent(content, event, text);
  }
  for (const insight of insights) content = foldInsight(content, insight);
  const followUp = insights[0]?.suggestedResponse;
  const same = (text: string) => text;
  return {
    ...content,
    summary: liveSummary(content.summary, topics, events.length > 0),
    keyPoints: firstOccurrences(content.keyPoints, same, LIMITS.keyPoints),
    decisions: firstOccurrences(content.decisions, same, LIMITS.decisions),
    actionItems: firstOccurrences(content.actionItems, (item) => item.text, LIMITS.actionItems),
    risks: firstOccurrences(content.risks, same, LIMITS.risks),
    openQuestions: firstOccurrences(content.openQuestions, same, LIMITS.openQuestions),
    ...(followUp ? { followUpDraft: followUp } : {}),
  };
}
