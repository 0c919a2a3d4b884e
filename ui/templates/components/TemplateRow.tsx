// One template in the manager's list: icon and name, with the installed badge in the
// marketplace; choosing it opens its detail pane.
import { t } from "../../strings/i18n";
import { useTemplateManager } from "../templateHooks";
import { templateManager } from "../templates";
import { templateName } from "../templateText";
import type { NoteTemplate } from "../templateTypes";

export function TemplateRow({ template }: { template: NoteTemplate }) {
  const inMarket = useTemplateManager((state) => state.fromService && state.tab === "market");
  return (
    <button
      type="button"
      className="templates-row"
      data-testid="template-row"
      data-template-id={template.id}
      onClick={() => templateManager.select(template.id)}
    >
      <span className="templates-icon" aria-hidden="true">
        {template.icon}
      </span>
      <span className="ui-subheading templates-row-name">{templateName(template)}</span>
      {inMarket && template.bound && <span className="templates-badge">{t("templates.boundBadge")}</span>}
    </button>
  );
}
