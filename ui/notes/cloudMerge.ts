// A local note folded into the service's version of the same meeting: what the user wrote or
// generated here wins over the service's outline of it.
import { withDeviceOnlyFields } from "./deviceOnlyFields";
import type { CloudMeeting } from "./meetingToNote";
import type { Note } from "./noteTypes";
import { isPlaceholderTitle } from "./titleRule";

const GENERATED_FIELDS = [
  "enhancedNote",
  "templateOutputId",
  "templateOutputMarkdown",
  "lastEnhancedTemplateId",
  "appliedTemplateId",
  "enhancedOutputLanguage",
  "enhancementSource",
] as const satisfies readonly (keyof Note)[];

function isNewNoteTitle(title: string): boolean {
  return title.trim().toLowerCase() === "new note";
}

/** A real local title replaces a stand-in the service gave the meeting (which may show as its summary's first line). */
function mergedTitle({ note, serviceTitle }: CloudMeeting, local: Note): string {
  const localMeaningful = !isPlaceholderTitle(local.title) && !isNewNoteTitle(local.title);
  const serviceStandIn = isPlaceholderTitle(serviceTitle) || isNewNoteTitle(serviceTitle);
  return localMeaningful && serviceStandIn ? local.title : note.title;
}

export function mergeLocalIntoCloud(meeting: CloudMeeting, local: Note, userId: string): Note {
  const cloud = meeting.note;
  const merged: Note = { ...cloud, ownerUserId: userId, title: mergedTitle(meeting, local) };
  if (local.myNotes.trim()) merged.myNotes = local.myNotes;
  if (local.transcript.length > 0) merged.transcript = local.transcript;
  for (const field of GENERATED_FIELDS) {
    if (local[field] !== undefined) Object.assign(merged, { [field]: local[field] });
  }
  if (cloud.templateOutputs || local.templateOutputs)
    merged.templateOutputs = { ...cloud.templateOutputs, ...local.templateOutputs };
  if (local.status === "enhanced" || local.status === "sent") merged.status = local.status;
  return withDeviceOnlyFields(merged, local);
}
