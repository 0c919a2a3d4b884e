// The service's template lists as templates of this program. A built-in item whose id is in the
// catalogue is that catalogue entry (its texts and sections, not the item's); other items carry
// their own texts.
import type {
  ServiceTemplate,
  ServiceTemplateSection,
  TemplateLists as ServiceLists,
} from "../service/meetingServiceTypes";
import { findBuiltinTemplate } from "./catalogue";
import {
  SECTION_KINDS,
  type NoteTemplate,
  type SectionKind,
  type TemplateLists,
  type TemplateSection,
} from "./templateTypes";

const SERVICE_BUILTIN_ICON = "✨";
const SERVICE_USER_ICON = "#";

function sectionKind(kind: unknown): SectionKind {
  return SECTION_KINDS.includes(kind as SectionKind) ? (kind as SectionKind) : "summary";
}

function fromServiceSection(section: ServiceTemplateSection, position: number): TemplateSection {
  return {
    id: section.id || `sec_${position}`,
    title: section.title ?? "",
    kind: sectionKind(section.kind),
    instructions: section.instructions ?? "",
  };
}

function fromServiceItem(item: ServiceTemplate, author: NoteTemplate["author"], icon: string): NoteTemplate {
  return {
    id: String(item.id),
    icon: item.icon || icon,
    name: item.name ?? "",
    author,
    meetingContext: item.meeting_context ?? "",
    sections: (Array.isArray(item.sections) ? item.sections : []).map((section, index) =>
      fromServiceSection(section ?? {}, index + 1),
    ),
    bound: item.bound ?? true,
  };
}

export function fromServiceBuiltin(item: ServiceTemplate): NoteTemplate {
  const known = findBuiltinTemplate(String(item.id));
  if (known) return { ...known, bound: item.bound ?? true };
  return fromServiceItem(item, "builtin", SERVICE_BUILTIN_ICON);
}

export function fromServiceUser(item: ServiceTemplate): NoteTemplate {
  return fromServiceItem(item, "user", SERVICE_USER_ICON);
}

export function fromServiceLists(lists: Partial<ServiceLists> | null | undefined): TemplateLists {
  const items = (value: unknown) => (Array.isArray(value) ? (value as ServiceTemplate[]).filter(Boolean) : []);
  return {
    builtin: items(lists?.builtin).map(fromServiceBuiltin),
    user: items(lists?.user).map(fromServiceUser),
  };
}
