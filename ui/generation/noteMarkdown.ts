// The enhanced note laid out under the applied template's sections, for the note screen and for
// the Markdown that copying and export use (the generated Markdown when there is one).
import type { EnhancedNote, Note } from "../notes/noteTypes";
import { findTemplate } from "../templates/templateLists";
import { sectionTitle } from "../templates/templateText";
import type { NoteTemplate, SectionKind } from "../templates/templateTypes";

/** One section as shown: a paragraph or a list of entries. */
export interface ShownSection {
  id: string;
  kind: SectionKind;
  title: string;
  paragraph?: string;
  items?: string[];
}

function sectionBody(kind: SectionKind, note: EnhancedNote): Pick<ShownSection, "paragraph" | "items"> {
  switch (kind) {
    case "summary":
      return { paragraph: note.summary.trim() };
    case "keyPoints":
      return { items: note.keyPoints };
    case "decisions":
      return { items: note.decisions };
    case "actionItems":
      return {
        items: note.actionItems.map((item) =>
          [item.text, item.owner, item.dueDate].filter((part) => part?.trim()).join(" · "),
        ),
      };
    case "risks":
      return { items: [...note.risks, ...note.openQuestions] };
    case "followUp":
      return { paragraph: (note.followUpDraft ?? "").trim() };
  }
}

/** The template's sections (the default template's when it has none) that have a title and content. */
export function enhancedNoteSections(content: EnhancedNote, template: NoteTemplate): ShownSection[] {
  const sections = template.sections.length > 0 ? template.sections : findTemplate(undefined, []).sections;
  return sections
    .map((section) => ({
      id: section.id,
      kind: section.kind,
      title: sectionTitle(section),
      ...sectionBody(section.kind, content),
    }))
    .filter((section) => section.title.trim() !== "" && (section.paragraph || (section.items?.length ?? 0) > 0));
}

export function noteMarkdown(
  note: Pick<Note, "templateOutputMarkdown" | "enhancedNote">,
  template: NoteTemplate,
): string {
  const generated = note.templateOutputMarkdown ?? "";
  if (generated.trim() !== "") return generated;
  if (!note.enhancedNote) return "";
  return enhancedNoteSections(note.enhancedNote, template)
    .map((section) => {
      const body = section.paragraph ?? (section.items ?? []).map((item) => `- ${item}`).join("\n");
      return `## ${section.title}\n${body}`;
    })
    .join("\n\n");
}
