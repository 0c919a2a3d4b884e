// The Markdown of a note, as copying and export use it: the generated Markdown when there is
// one, else the enhanced note laid out under the applied template's section titles.
import type { EnhancedNote, Note } from "../notes/noteTypes";
import { findTemplate } from "../templates/templateLists";
import { sectionTitle } from "../templates/templateText";
import type { NoteTemplate, SectionKind } from "../templates/templateTypes";

function bullets(lines: string[]): string {
  return lines.map((line) => `- ${line}`).join("\n");
}

function sectionContent(kind: SectionKind, note: EnhancedNote): string {
  switch (kind) {
    case "summary":
      return note.summary;
    case "keyPoints":
      return bullets(note.keyPoints);
    case "decisions":
      return bullets(note.decisions);
    case "actionItems":
      return bullets(
        note.actionItems.map((item) =>
          [item.text, item.owner, item.dueDate].filter((part) => part?.trim()).join(" · "),
        ),
      );
    case "risks":
      return bullets([...note.risks, ...note.openQuestions]);
    case "followUp":
      return note.followUpDraft ?? "";
  }
}

export function noteMarkdown(
  note: Pick<Note, "templateOutputMarkdown" | "enhancedNote">,
  template: NoteTemplate,
): string {
  const generated = note.templateOutputMarkdown ?? "";
  if (generated.trim() !== "") return generated;
  const content = note.enhancedNote;
  if (!content) return "";
  const sections = template.sections.length > 0 ? template.sections : findTemplate(undefined, []).sections;
  return sections
    .map((section) => ({ title: sectionTitle(section), body: sectionContent(section.kind, content).trim() }))
    .filter(({ title, body }) => title.trim() !== "" && body !== "")
    .map(({ title, body }) => `## ${title}\n${body}`)
    .join("\n\n");
}
