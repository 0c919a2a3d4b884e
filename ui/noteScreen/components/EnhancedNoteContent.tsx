// The enhanced note as plain text under the applied template's section titles, the sections that
// just changed highlighted. The note renderer and editor take this place.
import { enhancedNoteSections, type ShownSection } from "../../generation/noteMarkdown";
import { useGenerationView } from "../../generation/hooks";
import type { Note } from "../../notes/noteTypes";
import { templatePicker } from "../../templates/templates";

function SectionBody({ section }: { section: ShownSection }) {
  if (section.paragraph) return <p className="note-screen-paragraph">{section.paragraph}</p>;
  return (
    <ul>
      {(section.items ?? []).map((item, index) => (
        <li key={`${index}:${item}`}>{item}</li>
      ))}
    </ul>
  );
}

export function EnhancedNoteContent({ note }: { note: Note }) {
  const highlighted = useGenerationView((state) =>
    state.highlight?.noteId === note.id ? state.highlight.sections : null,
  );
  const template = templatePicker.appliedTemplate(note.appliedTemplateId);
  if (!note.enhancedNote) {
    return (
      <article className="note-prose" data-testid="enhanced-note-content">
        <p className="note-screen-paragraph">{note.templateOutputMarkdown}</p>
      </article>
    );
  }
  return (
    <article className="note-prose" data-testid="enhanced-note-content">
      {enhancedNoteSections(note.enhancedNote, template).map((section) => (
        <section
          key={section.id}
          className={
            highlighted?.includes(section.kind) ? "note-screen-section note-screen-changed" : "note-screen-section"
          }
          data-testid="enhanced-section"
          data-section-id={section.id}
          data-kind={section.kind}
        >
          <h2 className="ui-subheading">{section.title}</h2>
          <SectionBody section={section} />
        </section>
      ))}
    </article>
  );
}
