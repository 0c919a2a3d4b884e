// The template manager: a dialog over the main window with the template list or, once a
// template is chosen, its detail pane. Escape and the backdrop close it.
import { ModalDialog } from "../../window/components/ModalDialog";
import { useLocale, useUi } from "../../window/hooks";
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
  if (!open) return null;
  const selected = templateManager.lookup(selectedId);
  return (
    <ModalDialog
      titleId="template-manager-title"
      title={t("templates.managerTitle")}
      onDismiss={() => templateManager.close()}
      escapeCloses={!confirming}
      backdropTestId="template-manager-backdrop"
      close={{ label: t("common.close"), testId: "template-manager-close" }}
      className="templates-manager"
      data-testid="template-manager"
    >
      {selected ? <TemplateDetail template={selected} /> : <TemplateList />}
    </ModalDialog>
  );
}
