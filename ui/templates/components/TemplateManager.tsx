// The template manager: a dialog over the main window with the template list or, once a
// template is chosen, its detail pane. Escape and the backdrop close it.
import { useEffect } from "react";
import { CloseIcon } from "../../shell/components/icons";
import { useLocale, useUi } from "../../shell/hooks";
import { t } from "../../strings/i18n";
import { useTemplateManager, useUserTemplates } from "../templateHooks";
import { templateManager } from "../templates";
import { TemplateDetail } from "./TemplateDetail";
import { TemplateList } from "./TemplateList";

export function TemplateManager() {
  useLocale();
  const open = useTemplateManager((state) => state.open);
  const selectedId = useTemplateManager((state) => state.selectedId);
  // Edits of the user's own templates show at once.
  useUserTemplates((state) => state.templates);
  const confirming = useUi((state) => state.confirmDialog !== null);
  useEffect(() => {
    if (!open) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape" && !confirming) templateManager.close();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [open, confirming]);
  if (!open) return null;
  const selected = templateManager.lookup(selectedId);
  return (
    <div
      className="ui-modal-overlay"
      data-testid="template-manager-backdrop"
      onClick={(event) => event.target === event.currentTarget && templateManager.close()}
    >
      <div
        className="ui-modal templates-manager"
        role="dialog"
        aria-modal="true"
        aria-labelledby="template-manager-title"
        data-testid="template-manager"
      >
        <div className="ui-modal-header">
          <h2 id="template-manager-title" className="shell-dialog-title">
            {t("templates.managerTitle")}
          </h2>
          <button
            type="button"
            className="ui-icon-btn"
            aria-label={t("common.close")}
            title={t("common.close")}
            data-testid="template-manager-close"
            onClick={() => templateManager.close()}
          >
            <CloseIcon />
          </button>
        </div>
        {selected ? <TemplateDetail template={selected} /> : <TemplateList />}
      </div>
    </div>
  );
}
