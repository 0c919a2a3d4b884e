// A meeting's detail from the service laid over the local note it refreshes: a real local
// title beats a stand-in, generated content edited here after the service's stays, and a note
// that was up to date with its enhanced note stays so with the service's transcript.
import { withDeviceOnlyFields } from "./deviceOnlyFields";
import { changedSinceEnhancement, currentEnhancementSource } from "./enhancementSource";
import type { Note } from "./noteTypes";
import { isPlaceholderTitle } from "./titleRule";

function localContentIsNewer(fromService: Note, local: Note): boolean {
  const localMarkdown = (local.templateOutputMarkdown ?? "").trim();
  return (
    localMarkdown !== "" &&
    localMarkdown !== (fromService.templateOutputMarkdown ?? "").trim() &&
    local.updatedAt >= fromService.updatedAt
  );
}

/** `serviceTitle` is the title the service itself gave the meeting. */
export function mergeDetailWithLocal(fromService: Note, serviceTitle: string, local: Note | undefined): Note {
  if (!local) return fromService;
  const merged: Note = { ...fromService };
  if (isPlaceholderTitle(serviceTitle) && !isPlaceholderTitle(local.title)) merged.title = local.title;
  if (localContentIsNewer(fromService, local)) {
    merged.templateOutputMarkdown = local.templateOutputMarkdown;
    if (local.enhancedNote) merged.enhancedNote = local.enhancedNote;
    if (local.enhancedOutputLanguage) merged.enhancedOutputLanguage = local.enhancedOutputLanguage;
  }
  // The service's transcript is what its outputs were written from; the live lines kept here differ from it.
  if (local.enhancementSource && !changedSinceEnhancement(local)) {
    merged.enhancementSource = currentEnhancementSource(merged);
  }
  if (fromService.templateOutputs || local.templateOutputs) {
    merged.templateOutputs = { ...fromService.templateOutputs, ...local.templateOutputs };
  }
  return withDeviceOnlyFields(merged, local);
}
