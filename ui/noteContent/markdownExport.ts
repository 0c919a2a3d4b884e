// A note as a Markdown document for export, and the file name it is offered under.
import { clockTime } from "../common/clockTime";
import type { Note, TranscriptSegment } from "../notes/noteTypes";
import { supplementaryText } from "../strings/supplementaryTexts";

const FILE_NAME_MAX_CHARACTERS = 80;

function transcriptLine(segment: TranscriptSegment): string {
  const speaker = segment.speaker?.trim();
  const label = `[${clockTime(segment.startTime)}]${speaker ? ` ${speaker}:` : ""}`;
  return `- **${label}** ${segment.text.trim()}`;
}

/**
 * The export document of `note` whose Markdown (the enhanced note) is `markdown`; empty when the
 * note has neither notes, enhanced content nor transcript.
 */
export function noteExportDocument(note: Note, markdown: string): string {
  const notes = note.myNotes.trim();
  const enhanced = markdown.trim();
  // Meeting time order: the two tracks' lines arrive each at its own pace.
  const lines = note.transcript
    .filter((segment) => segment.text.trim())
    .sort((a, b) => a.startTime - b.startTime)
    .map(transcriptLine);
  if (!notes && !enhanced && lines.length === 0) return "";

  const parts = [`# ${note.title.trim() || supplementaryText("exportDefaultTitle")}`];
  const when = note.meetingDate?.trim() || note.createdAt?.trim();
  if (when) parts.push(`> ${when}`);
  if (notes) parts.push(`## ${supplementaryText("exportNotesHeading")}\n\n${notes}`);
  if (enhanced) {
    parts.push(enhanced.startsWith("#") ? enhanced : `## ${supplementaryText("exportEnhancedHeading")}\n\n${enhanced}`);
  }
  if (lines.length) parts.push(`## ${supplementaryText("exportTranscriptHeading")}\n\n${lines.join("\n")}`);
  return `${parts.join("\n\n")}\n`;
}

/** The title with the characters file systems refuse turned into hyphens, at most 80 characters, plus ".md". */
export function exportFileName(title: string): string {
  const cleaned = (title || "note")
    .replace(/[\\/:*?"<>|]/g, "-")
    .replace(/\s+/g, " ")
    .trim();
  const cut = Array.from(cleaned).slice(0, FILE_NAME_MAX_CHARACTERS).join("");
  return `${cut || "note"}.md`;
}
