// The note's template picker: a button with the applied template's icon and name, and a menu
// with the installed built-in templates, the user's templates, "All templates" and "New
// template". The lists are loaded again each time the menu opens; the menu is a disclosure that
// a click outside it closes.
import { useCallback, useEffect, useRef, useState } from "react";
import { CheckIcon, ChevronDownIcon } from "../../window/components/icons";
import { useLocale } from "../../window/hooks";
import { useOutsidePointer } from "../../window/useOutsidePointer";
import { showToast } from "../../window/toast";
import type { Note } from "../../notes/noteTypes";
import { t } from "../../strings/i18n";
import { usePickerLists, useUserTemplates } from "../templateHooks";
import { templateManager, templatePicker } from "../templates";
import { templateName } from "../templateText";
import type { NoteTemplate } from "../templateTypes";

function MenuEntry({ template, note, close }: { template: NoteTemplate; note: Note; close: () => void }) {
  const applied = templatePicker.appliedTemplate(note.appliedTemplateId).id === template.id;
  return (
    <button
      type="button"
      aria-current={applied}
      className="shell-menu-item templates-picker-entry"
      data-testid="template-picker-entry"
      data-template-id={template.id}
      onClick={() => {
        close();
        templatePicker.apply(note.id, template.id);
      }}
    >
      <span className="templates-icon" aria-hidden="true">
        {template.icon}
      </span>
      <span className="templates-row-name">{templateName(template)}</span>
      {applied && (
        <span className="templates-check">
          <CheckIcon />
        </span>
      )}
    </button>
  );
}

interface MenuGroupProps {
  id: string;
  label: string;
  templates: NoteTemplate[];
  note: Note;
  close: () => void;
}

/** A labelled group of the menu; an empty group is left out. */
function MenuGroup({ id, label, templates, note, close }: MenuGroupProps) {
  if (templates.length === 0) return null;
  return (
    <div role="group" aria-labelledby={id}>
      <h3 id={id} className="ui-micro templates-group-label">
        {label}
      </h3>
      {templates.map((template) => (
        <MenuEntry key={template.id} template={template} note={note} close={close} />
      ))}
    </div>
  );
}

export function TemplatePicker({ note }: { note: Note }) {
  useLocale();
  usePickerLists((state) => state.lists);
  useUserTemplates((state) => state.templates);
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const close = useCallback(() => setOpen(false), []);
  useEffect(() => {
    void templatePicker.refresh();
  }, []);
  useOutsidePointer(root, open, close);
  const applied = templatePicker.appliedTemplate(note.appliedTemplateId);
  const menu = templatePicker.menu();
  const toggle = () => {
    if (!open) void templatePicker.refresh();
    setOpen(!open);
  };
  const openManager = () => {
    close();
    void templateManager.openManager(note.id);
  };
  return (
    <div className="templates-picker" ref={root} data-testid="template-picker">
      <button
        type="button"
        className="templates-picker-button"
        aria-expanded={open}
        title={t("templates.chooseTemplate")}
        data-testid="template-picker-button"
        data-template-id={applied.id}
        onClick={toggle}
      >
        <span className="templates-icon" aria-hidden="true">
          {applied.icon}
        </span>
        <span className="templates-row-name">{templateName(applied)}</span>
        <ChevronDownIcon />
      </button>
      {open && (
        <div
          className="ui-card-bordered templates-picker-menu"
          aria-label={t("templates.chooseTemplate")}
          data-testid="template-picker-menu"
        >
          <MenuGroup
            id="template-picker-builtin"
            label={t("templates.sectionLabel")}
            templates={menu.builtin}
            note={note}
            close={close}
          />
          <MenuGroup
            id="template-picker-user"
            label={t("templates.myTemplates")}
            templates={menu.user}
            note={note}
            close={close}
          />
          <div className="ui-divider templates-picker-actions">
            <button type="button" className="shell-menu-item" data-testid="template-picker-all" onClick={openManager}>
              {t("templates.allTemplates")}
            </button>
            <button
              type="button"
              className="shell-menu-item"
              data-testid="template-picker-new"
              onClick={() => {
                openManager();
                showToast(t("templates.createInManager"));
              }}
            >
              {t("templates.newTemplate")}
            </button>
          </div>
        </div>
      )}
    </div>
  );
}
