// Where a note stands with its enhanced note, which drives the single enhanced-note button, and
// whether the service can write one for it.
import { isLikelyJwt } from "../service/accessToken";
import { changedSinceEnhancement } from "../notes/enhancementSource";
import { resumeIdOf } from "../notes/meetingIdentity";
import type { Note } from "../notes/noteTypes";

export type GenerationState = "generating" | "failed" | "generate" | "update_with_template" | "update" | "view";

/** The button's label key per state. */
export const GENERATION_LABEL_KEYS: Readonly<Record<GenerationState, string>> = {
  generating: "noteMode.smartGenerating",
  failed: "noteMode.smartRetry",
  generate: "noteMode.smartGenerate",
  update_with_template: "noteMode.smartUpdateTemplate",
  update: "noteMode.smartUpdate",
  view: "noteMode.smartView",
};

export function hasGeneratedContent(note: Pick<Note, "enhancedNote" | "templateOutputMarkdown">): boolean {
  return note.enhancedNote !== undefined || (note.templateOutputMarkdown ?? "").trim() !== "";
}

export function generationState(note: Note): GenerationState {
  if (note.enhanceStatus === "generating" || note.status === "processing") return "generating";
  if (note.enhanceStatus === "failed") return "failed";
  if (!hasGeneratedContent(note)) return "generate";
  if (note.appliedTemplateId && note.lastEnhancedTemplateId && note.appliedTemplateId !== note.lastEnhancedTemplateId)
    return "update_with_template";
  if (changedSinceEnhancement(note)) return "update";
  return "view";
}

export interface GenerationEnvironment {
  /** The meeting service base, empty when the build names none. */
  serviceBase: string;
  /** The stored sign-in token. */
  token: string;
}

/** The service is configured, the token is a JWT and the note has a meeting to write from. */
export function canGenerate(note: Pick<Note, "id" | "tandrelMeetingId">, env: GenerationEnvironment): boolean {
  return env.serviceBase !== "" && isLikelyJwt(env.token) && resumeIdOf(note) !== null;
}
