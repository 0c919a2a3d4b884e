// A template's sections in the detail pane: title, kind and instructions; editable with "Add
// section" and "Remove" for the user's own templates.
import { PlusIcon } from "../../window/components/icons";
import { t } from "../../strings/i18n";
import { supplementaryText, type SupplementaryKey } from "../../strings/supplementaryTexts";
import { templateManager } from "../templates";
import { sectionInstructions, sectionTitle } from "../templateText";
import { SECTION_KINDS, type NoteTemplate, type SectionKind, type TemplateSection } from "../templateTypes";

const KIND_LABELS: Record<SectionKind, SupplementaryKey> = {
  summary: "sectionKindSummary",
  keyPoints: "sectionKindKeyPoints",
  decisions: "sectionKindDecisions",
  actionItems: "sectionKindActionItems",
  risks: "sectionKindRisks",
  followUp: "sectionKindFollowUp",
};

function EditableSection({ templateId, section }: { templateId: string; section: TemplateSection }) {
  const edit = (change: Partial<TemplateSection>) => templateManager.editSection(templateId, section.id, change);
  return (
    <li className="ui-card-bordered templates-section" data-testid="template-section">
      <div className="templates-section-head">
        <input
          className="ui-input templates-section-title"
          value={section.title ?? ""}
          placeholder={t("templates.sectionTitlePlaceholder")}
          aria-label={t("templates.sectionTitlePlaceholder")}
          data-testid="template-section-title"
          onChange={(event) => edit({ title: event.target.value })}
        />
        <select
          className="templates-kind-select"
          value={section.kind}
          aria-label={supplementaryText("sectionKind")}
          data-testid="template-section-kind"
          onChange={(event) => edit({ kind: event.target.value as SectionKind })}
        >
          {SECTION_KINDS.map((kind) => (
            <option key={kind} value={kind}>
              {supplementaryText(KIND_LABELS[kind])}
            </option>
          ))}
        </select>
      </div>
      <textarea
        className="ui-textarea templates-textarea"
        rows={2}
        value={section.instructions ?? ""}
        placeholder={t("templates.sectionInstructionPlaceholder")}
        aria-label={t("templates.sectionInstructionPlaceholder")}
        data-testid="template-section-instructions"
        onChange={(event) => edit({ instructions: event.target.value })}
      />
      <button
        type="button"
        className="templates-link-btn"
        data-testid="template-section-remove"
        onClick={() => templateManager.removeSection(templateId, section.id)}
      >
        {t("templates.removeSection")}
      </button>
    </li>
  );
}

function ReadOnlySection({ section }: { section: TemplateSection }) {
  return (
    <li className="ui-card-bordered templates-section" data-testid="template-section">
      <div className="templates-section-head">
        <span className="ui-subheading">{sectionTitle(section)}</span>
        <span className="templates-badge">{supplementaryText(KIND_LABELS[section.kind])}</span>
      </div>
      <p className="ui-body templates-text">{sectionInstructions(section)}</p>
    </li>
  );
}

export function TemplateSections({ template, editable }: { template: NoteTemplate; editable: boolean }) {
  return (
    <section className="templates-field">
      <h4 className="ui-micro templates-group-label">{t("templates.sectionsLabel")}</h4>
      <ul className="templates-sections">
        {template.sections.map((section) =>
          editable ? (
            <EditableSection key={section.id} templateId={template.id} section={section} />
          ) : (
            <ReadOnlySection key={section.id} section={section} />
          ),
        )}
      </ul>
      {editable && (
        <button
          type="button"
          className="templates-new"
          data-testid="template-add-section"
          onClick={() => templateManager.addSection(template.id)}
        >
          <PlusIcon />
          {t("templates.addSection")}
        </button>
      )}
    </section>
  );
}
