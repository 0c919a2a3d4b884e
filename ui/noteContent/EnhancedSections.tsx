// The enhanced note's sections, read-only: summary and follow-up as blocks, the lists with their
// entries inline, action items with owner and due date. Only sections with content appear,
// except while the note is being generated, when all of them show faded; sections that just
// changed are highlighted (open questions change with the risks).
import type { ActionItem, EnhancedNote } from "../notes/noteTypes";
import { supplementaryText, type SupplementaryKey } from "../strings/supplementaryTexts";
import { ContentText } from "./ContentText";

interface Section {
  kind: string;
  title: SupplementaryKey;
  block?: string;
  entries?: string[];
  actions?: ActionItem[];
}

function sectionsOf(note: EnhancedNote): Section[] {
  return [
    { kind: "summary", title: "sectionKindSummary", block: note.summary },
    { kind: "keyPoints", title: "sectionKindKeyPoints", entries: note.keyPoints },
    { kind: "decisions", title: "sectionKindDecisions", entries: note.decisions },
    { kind: "actionItems", title: "sectionKindActionItems", actions: note.actionItems },
    { kind: "risks", title: "sectionKindRisks", entries: note.risks },
    { kind: "openQuestions", title: "sectionKindOpenQuestions", entries: note.openQuestions },
    { kind: "followUp", title: "sectionKindFollowUp", block: note.followUpDraft },
  ];
}

const hasContent = (section: Section) =>
  Boolean(section.block?.trim()) || Boolean(section.entries?.length) || Boolean(section.actions?.length);

function ActionEntry({ item }: { item: ActionItem }) {
  return (
    <li>
      <ContentText text={item.text} inline />
      {item.owner && ` · ${item.owner}`}
      {item.dueDate && ` · ${item.dueDate}`}
    </li>
  );
}

const changeKind = (kind: string) => (kind === "openQuestions" ? "risks" : kind);

export interface EnhancedSectionsProps {
  note: EnhancedNote;
  generating: boolean;
  highlighted: readonly string[];
}

export function EnhancedSections({ note, generating, highlighted }: EnhancedSectionsProps) {
  const shown = sectionsOf(note).filter((section) => generating || hasContent(section));
  return (
    <div className={generating ? "note-content-sections note-content-faded" : "note-content-sections"}>
      {shown.map((section) => (
        <section
          key={section.kind}
          className={
            highlighted.includes(changeKind(section.kind))
              ? "note-content-section note-content-changed"
              : "note-content-section"
          }
          data-testid="enhanced-section"
          data-section={section.kind}
        >
          <h3 className="ui-subheading">{supplementaryText(section.title)}</h3>
          {section.block !== undefined && <ContentText className="note-prose" text={section.block} />}
          {(section.entries?.length ?? 0) > 0 && (
            <ul className="note-prose">
              {section.entries!.map((entry, index) => (
                <li key={index}>
                  <ContentText text={entry} inline />
                </li>
              ))}
            </ul>
          )}
          {(section.actions?.length ?? 0) > 0 && (
            <ul className="note-prose">
              {section.actions!.map((item) => (
                <ActionEntry key={item.id} item={item} />
              ))}
            </ul>
          )}
        </section>
      ))}
    </div>
  );
}
