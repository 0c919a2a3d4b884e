// Which sections of an enhanced note changed, so the view can highlight them for a moment.
import type { EnhancedNote } from "../notes/noteTypes";

export type NoteSectionName = "summary" | "keyPoints" | "decisions" | "actionItems" | "risks" | "followUp";

function risksAndQuestions(note: EnhancedNote): string {
  return [...note.risks, ...note.openQuestions].join("|");
}

function sectionsWithContent(note: EnhancedNote): NoteSectionName[] {
  const present: [NoteSectionName, boolean][] = [
    ["summary", note.summary.trim() !== ""],
    ["keyPoints", note.keyPoints.length > 0],
    ["decisions", note.decisions.length > 0],
    ["actionItems", note.actionItems.length > 0],
    ["risks", note.risks.length > 0 || note.openQuestions.length > 0],
    ["followUp", (note.followUpDraft ?? "").trim() !== ""],
  ];
  return present.filter(([, has]) => has).map(([name]) => name);
}

export function changedSections(previous: EnhancedNote | undefined, next: EnhancedNote): NoteSectionName[] {
  if (!previous) return sectionsWithContent(next);
  const differs: [NoteSectionName, boolean][] = [
    ["summary", previous.summary !== next.summary],
    ["keyPoints", JSON.stringify(previous.keyPoints) !== JSON.stringify(next.keyPoints)],
    ["decisions", previous.decisions.join("|") !== next.decisions.join("|")],
    ["actionItems", JSON.stringify(previous.actionItems) !== JSON.stringify(next.actionItems)],
    ["risks", risksAndQuestions(previous) !== risksAndQuestions(next)],
    ["followUp", (previous.followUpDraft ?? "") !== (next.followUpDraft ?? "")],
  ];
  return differs.filter(([, changed]) => changed).map(([name]) => name);
}
