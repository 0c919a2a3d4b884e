// What a template shows: built-in templates read their texts from the string tables, the others
// carry their own.
import { t } from "../strings/i18n";
import type { NoteTemplate, TemplateSection } from "./templateTypes";

/** The display name; a nameless user template reads "Untitled template". */
export function templateName(template: NoteTemplate): string {
  if (template.nameKey) return t(template.nameKey);
  return template.name?.trim() ? template.name : t("templates.untitled");
}

export function templateMeetingContext(template: NoteTemplate): string {
  return template.meetingContextKey ? t(template.meetingContextKey) : (template.meetingContext ?? "");
}

export function sectionTitle(section: TemplateSection): string {
  return section.titleKey ? t(section.titleKey) : (section.title ?? "");
}

export function sectionInstructions(section: TemplateSection): string {
  return section.instructionsKey ? t(section.instructionsKey) : (section.instructions ?? "");
}
