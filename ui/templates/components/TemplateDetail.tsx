// The manager's detail pane: a template's name, author, meeting context and sections. The
// user's own templates are edited in place (each edit is kept at once); the others are read-only.
// Templates the service lists can be installed or removed here.
import { useState } from "react";
import { BackIcon, HeartIcon, MoreIcon } from "../../window/components/icons";
import { useAuth } from "../../window/hooks";
import { t } from "../../strings/i18n";
import { useTemplateManager } from "../templateHooks";
import { templateManager } from "../templates";
import { templateMeetingContext, templateName } from "../templateText";
import type { NoteTemplate } from "../templateTypes";
import { TemplateSections } from "./TemplateSections";

function MoreMenu({ template }: { template: NoteTemplate }) {
  const [open, setOpen] = useState(false);
  const entries: [string, string, (id: string) => Promise<void>][] = [
    ["template-duplicate", "templates.duplicate", templateManager.duplicate],
    ["template-delete", "templates.deleteTemplate", templateManager.deleteTemplate],
  ];
  return (
    <div className="templates-more">
      <button
        type="button"
        className="ui-icon-btn"
        aria-label={t("templates.more")}
        title={t("templates.more")}
        aria-expanded={open}
        data-testid="template-more"
        onClick={() => setOpen(!open)}
      >
        <MoreIcon />
      </button>
      {open && (
        <div className="shell-row-menu ui-card-bordered" role="menu">
          {entries.map(([testId, label, act]) => (
            <button
              key={testId}
              type="button"
              role="menuitem"
              className="shell-menu-item"
              data-testid={testId}
              onClick={() => {
                setOpen(false);
                void act(template.id);
              }}
            >
              {t(label)}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}

function InstallButton({ template }: { template: NoteTemplate }) {
  useTemplateManager((state) => state.lists);
  if (!templateManager.knownToService(template)) return null;
  const installed = template.bound !== false;
  return (
    <button
      type="button"
      className={installed ? "shell-secondary-btn templates-install" : "shell-primary-btn templates-install"}
      data-testid="template-install"
      onClick={() => void templateManager.toggleInstalled(template)}
    >
      {t(installed ? "templates.unbind" : "templates.bind")}
    </button>
  );
}

export function TemplateDetail({ template }: { template: NoteTemplate }) {
  const displayName = useAuth((state) => state.session?.user.displayName ?? "");
  const editable = templateManager.editable(template);
  const author =
    template.author === "user" ? `${displayName} ${t("templates.sourceMe")}`.trim() : t("templates.byBuiltin");
  return (
    <div className="ui-modal-body templates-body" data-testid="template-detail" data-template-id={template.id}>
      <button
        type="button"
        className="ui-icon-btn templates-back"
        data-testid="template-back"
        onClick={() => templateManager.select(null)}
      >
        <BackIcon />
        <span>{t("templates.backToList")}</span>
      </button>
      <div className="templates-detail-head">
        <span className="templates-icon templates-icon-large" aria-hidden="true">
          {template.icon}
        </span>
        <div className="templates-detail-title">
          {editable ? (
            <input
              className="ui-input templates-name-input"
              value={template.name ?? ""}
              placeholder={t("templates.untitled")}
              aria-label={t("templates.untitled")}
              data-testid="template-name"
              onChange={(event) => templateManager.edit(template.id, { name: event.target.value })}
            />
          ) : (
            <h3 className="templates-name">{templateName(template)}</h3>
          )}
          <span className="ui-micro" data-testid="template-author">
            {author}
          </span>
        </div>
        {editable && (
          <>
            <button
              type="button"
              className={template.isFavorite ? "ui-icon-btn templates-favorite-on" : "ui-icon-btn"}
              aria-label={t("templates.favorite")}
              aria-pressed={Boolean(template.isFavorite)}
              title={t("templates.favorite")}
              data-testid="template-favorite"
              onClick={() => templateManager.edit(template.id, { isFavorite: !template.isFavorite })}
            >
              <HeartIcon filled={Boolean(template.isFavorite)} />
            </button>
            <MoreMenu template={template} />
          </>
        )}
      </div>
      <InstallButton template={template} />
      <section className="templates-field">
        <h4 className="ui-micro templates-group-label">{t("templates.meetingContext")}</h4>
        {editable ? (
          <textarea
            className="ui-textarea templates-textarea"
            rows={3}
            value={template.meetingContext ?? ""}
            placeholder={t("templates.contextPlaceholder")}
            aria-label={t("templates.meetingContext")}
            data-testid="template-context"
            onChange={(event) => templateManager.edit(template.id, { meetingContext: event.target.value })}
          />
        ) : (
          <p className="ui-body templates-text">{templateMeetingContext(template)}</p>
        )}
      </section>
      <TemplateSections template={template} editable={editable} />
    </div>
  );
}
