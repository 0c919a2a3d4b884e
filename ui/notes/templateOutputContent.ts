// A template output of the service turned into a note's structured content: each section's
// text lands where its kind says.
import type { TemplateOutput } from "../service/meetingServiceTypes";
import type { ActionItem, EnhancedNote } from "./noteTypes";

const LIST_MARK = /^[-*•]\s*/;

function contentLines(content: string): string[] {
  return content
    .split(/\r?\n/)
    .map((line) => line.trim().replace(LIST_MARK, "").trim())
    .filter((line) => line !== "");
}

function appendParagraph(existing: string | undefined, part: string): string {
  return existing ? `${existing}\n\n${part}` : part;
}

/** The first paragraph of a Markdown text without its heading marks. */
function firstParagraph(markdown: string): string {
  const paragraph = markdown
    .trim()
    .split(/\r?\n\s*\r?\n/)
    .map((part) => part.trim())
    .find((part) => part !== "");
  return (paragraph ?? "").replace(/^#+\s*/, "").trim();
}

export function enhancedNoteFromOutput(output: TemplateOutput, myNotes: string): EnhancedNote {
  const note: EnhancedNote = {
    summary: "",
    keyPoints: [],
    decisions: [],
    risks: [],
    openQuestions: [],
    actionItems: [],
  };
  const actionItems: ActionItem[] = [];
  for (const section of output.sections ?? []) {
    const content = (section.content ?? "").trim();
    if (!content) continue;
    switch (section.kind) {
      case "summary":
        note.summary = appendParagraph(note.summary, content);
        break;
      case "keyPoints":
      case "decisions":
      case "risks":
        note[section.kind].push(...contentLines(content));
        break;
      case "actionItems":
        for (const text of contentLines(content)) {
          actionItems.push({ id: `tpl_${section.section_id}_${actionItems.length}`, text, status: "open" });
        }
        break;
      case "followUp":
        note.followUpDraft = appendParagraph(note.followUpDraft, content);
        break;
      default:
        note.keyPoints.push(content);
    }
  }
  note.actionItems = actionItems;
  if (!note.summary) note.summary = (output.title ?? "").trim() || firstParagraph(output.markdown ?? "");
  note.originalNotes = myNotes.trim();
  return note;
}

export interface OutputContent {
  enhancedNote: EnhancedNote;
  templateOutputId: string;
  templateOutputMarkdown?: string;
  lastEnhancedTemplateId: string;
}

/** The note fields an output sets; `fallbackMarkdown` stands in when the output has none. */
export function contentFromOutput(output: TemplateOutput, myNotes: string, fallbackMarkdown?: string): OutputContent {
  const markdown = (output.markdown ?? "").trim() || fallbackMarkdown;
  return {
    enhancedNote: enhancedNoteFromOutput(output, myNotes),
    templateOutputId: String(output.output_id),
    ...(markdown ? { templateOutputMarkdown: markdown } : {}),
    lastEnhancedTemplateId: output.template_id,
  };
}
