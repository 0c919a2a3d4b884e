// One generation call for a note: the checks before it, the call with the note's template and
// output language, and the output turned into the note's content.
import { resumeIdOf } from "../notes/meetingIdentity";
import type { Note } from "../notes/noteTypes";
import { contentFromOutput, type OutputContent } from "../notes/templateOutputContent";
import type { TemplateOutput } from "../service/meetingServiceTypes";
import type { GenerationRequest } from "../service/outputsClient";
import type { NoteTemplate } from "../templates/templateTypes";
import { sameLanguage } from "./outputLanguages";

export interface GenerationClient {
  generate(request: GenerationRequest): Promise<TemplateOutput>;
  listOutputs(meetingId: string, templateId: string, limit: number): Promise<{ items: TemplateOutput[] }>;
}

export async function requestGeneration(
  note: Note,
  template: NoteTemplate,
  language: string,
  client: GenerationClient,
  fallbackMarkdown?: string,
): Promise<OutputContent> {
  const meetingId = resumeIdOf(note);
  if (!meetingId) throw new Error("Meeting id is missing. Finish capture before generating.");
  if (template.author !== "builtin" && template.author !== "user")
    throw new Error("Unsupported template author for cloud generation.");
  const notes = note.myNotes.trim();
  const output = await client.generate({
    meetingId,
    templateId: template.id,
    templateSource: template.author === "user" ? "user" : "builtin",
    note: notes === "" ? null : notes,
    language,
  });
  if (output.status === "failed") throw new Error(output.error_message?.trim() || "Template generation failed.");
  return contentFromOutput(output, note.myNotes, fallbackMarkdown ?? note.templateOutputMarkdown);
}

/** The output to show from a list: the last completed one, else the last; only those in `language` when given. */
export function newestUsableOutput(items: TemplateOutput[], language?: string): TemplateOutput | undefined {
  const newestFirst = [...items]
    .reverse()
    .filter((item) => language === undefined || sameLanguage(item.language, language));
  return newestFirst.find((item) => item.status === "completed") ?? newestFirst[0];
}
