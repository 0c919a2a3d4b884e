// Operations on the list of the user's own templates (newest first). Each returns the new list
// and leaves the given one untouched.
import { newTemplateSectionId, newUserTemplateId } from "../notes/noteIds";
import { templateName } from "./templateText";
import type { NoteTemplate, TemplateSection } from "./templateTypes";

export const NEW_TEMPLATE_ICON = "#";

export function newUserTemplate(nowMs: number = Date.now()): NoteTemplate {
  return {
    id: newUserTemplateId(nowMs),
    icon: NEW_TEMPLATE_ICON,
    name: "",
    author: "user",
    meetingContext: "",
    sections: [],
  };
}

export function newSection(nowMs: number = Date.now()): TemplateSection {
  return { id: newTemplateSectionId(nowMs), title: "", kind: "keyPoints", instructions: "" };
}

export function addTemplate(list: NoteTemplate[], template: NoteTemplate): NoteTemplate[] {
  return [template, ...list];
}

/** The list without that template, or null when it was not there. */
export function removeTemplate(list: NoteTemplate[], id: string): NoteTemplate[] | null {
  const kept = list.filter((template) => template.id !== id);
  return kept.length === list.length ? null : kept;
}

/**
 * Applies a change to a user-authored template; its id and author stay. Null when there is no
 * such template or it is not the user's.
 */
export function updateTemplate(list: NoteTemplate[], id: string, change: Partial<NoteTemplate>): NoteTemplate[] | null {
  const stored = list.find((template) => template.id === id);
  if (!stored || stored.author !== "user") return null;
  const updated = { ...stored, ...change, id: stored.id, author: stored.author };
  return list.map((template) => (template === stored ? updated : template));
}

/**
 * A copy of a user template, named after it with " copy", put first. Built-in templates and
 * unknown ids give null.
 */
export function duplicateTemplate(
  list: NoteTemplate[],
  id: string,
  nowMs: number = Date.now(),
): { list: NoteTemplate[]; copy: NoteTemplate } | null {
  const original = list.find((template) => template.id === id);
  if (!original || original.author !== "user") return null;
  const copy: NoteTemplate = {
    ...structuredClone(original),
    id: newUserTemplateId(nowMs),
    name: `${templateName(original)} copy`,
  };
  return { list: [copy, ...list], copy };
}
