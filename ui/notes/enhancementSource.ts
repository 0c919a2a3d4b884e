// What an enhanced note was generated from: the user's notes and the final transcript text at
// that moment. Later changes to either make the note's content out of date.
import type { EnhancementSource, Note } from "./noteTypes";

/** The final lines' trimmed texts joined by single blanks. */
export function finalTranscriptText(note: Pick<Note, "transcript">): string {
  return note.transcript
    .filter((line) => line.isFinal)
    .map((line) => line.text.trim())
    .filter((text) => text !== "")
    .join(" ");
}

export function currentEnhancementSource(note: Pick<Note, "myNotes" | "transcript">): EnhancementSource {
  return { myNotes: note.myNotes.trim(), transcriptText: finalTranscriptText(note) };
}

/** The notes or the final transcript changed since the last generation. */
export function changedSinceEnhancement(note: Pick<Note, "myNotes" | "transcript" | "enhancementSource">): boolean {
  const now = currentEnhancementSource(note);
  const then = note.enhancementSource;
  return now.myNotes !== (then?.myNotes ?? "") || now.transcriptText !== (then?.transcriptText ?? "");
}

function hasGeneratedContent(note: Note): boolean {
  return note.enhancedNote !== undefined || (note.templateOutputMarkdown ?? "").trim() !== "";
}

function isGenerating(note: Note): boolean {
  return note.enhanceStatus === "generating" || note.status === "processing";
}

/** A note with generated content but no record of its source gets one made from its current state. */
export function withEnhancementSource(note: Note): Note {
  if (note.enhancementSource || !hasGeneratedContent(note) || isGenerating(note)) return note;
  return { ...note, enhancementSource: currentEnhancementSource(note) };
}
