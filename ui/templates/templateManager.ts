// The template manager's state and what its controls do: the tab and its list (loaded anew on
// every tab change and after an install or removal; only the newest load is applied), the search,
// the template shown in the detail pane, creating, editing, duplicating and deleting the user's
// own templates, and installing or removing templates on the service.
import { createStore } from "zustand/vanilla";
import { failureNotice } from "../notes/failureNotice";
import { isAuthExpired } from "../service/sessionExpiry";
import type { ConfirmRequest } from "../window/uiStore";
import { t } from "../strings/i18n";
import { findBuiltinTemplate } from "./catalogue";
import { localLists, managerUserList } from "./templateLists";
import {
  loadTemplateLists,
  setTemplateInstalled,
  templateServiceAvailable,
  type LoadedLists,
  type TemplateTab,
} from "./templateService";
import { templateName } from "./templateText";
import type { NoteTemplate, TemplateLists, TemplateSection } from "./templateTypes";
import { newSection } from "./userTemplates";
import type { UserTemplatesStore } from "./userTemplatesStore";

export interface TemplateManagerState {
  open: boolean;
  /** The note whose picker opened the manager. */
  noteId: string | null;
  tab: TemplateTab;
  lists: TemplateLists;
  /** False while the lists are the local ones: no tabs, no install or remove. */
  fromService: boolean;
  loading: boolean;
  search: string;
  /** The template shown in the detail pane; null shows the list. */
  selectedId: string | null;
}

export interface TemplateManagerDeps {
  userTemplates: UserTemplatesStore;
  notify(message: string): void;
  confirm(request: ConfirmRequest): Promise<boolean>;
  /** The template applied to a note, if the note exists. */
  appliedTemplateId(noteId: string): string | undefined;
  load?: (tab: TemplateTab, userTemplates: NoteTemplate[]) => Promise<LoadedLists>;
  setInstalled?: (template: NoteTemplate, installed: boolean) => Promise<void>;
  serviceAvailable?: () => boolean;
}

export function createTemplateManager(deps: TemplateManagerDeps) {
  const load = deps.load ?? loadTemplateLists;
  const setInstalled = deps.setInstalled ?? setTemplateInstalled;
  const serviceAvailable = deps.serviceAvailable ?? templateServiceAvailable;
  const userTemplates = () => deps.userTemplates.getState().templates;

  const store = createStore<TemplateManagerState>()(() => ({
    open: false,
    noteId: null,
    tab: "installed",
    lists: localLists([]),
    fromService: false,
    loading: false,
    search: "",
    selectedId: null,
  }));

  let newestLoad = 0;

  async function refresh(): Promise<void> {
    newestLoad += 1;
    const mine = newestLoad;
    store.setState({ loading: true });
    const loaded = await load(store.getState().tab, userTemplates());
    if (mine !== newestLoad) return;
    store.setState({ ...loaded, loading: false });
  }

  /** The shown user list: the user's own templates the service does not know, then the service's. */
  function userList(): NoteTemplate[] {
    const { lists, fromService } = store.getState();
    return managerUserList(fromService ? lists : localLists(userTemplates()), userTemplates(), fromService);
  }

  /** Any template the manager can show, by id. */
  function lookup(id: string | null): NoteTemplate | null {
    if (!id) return null;
    const { lists } = store.getState();
    return (
      userTemplates().find((template) => template.id === id) ??
      lists.user.find((template) => template.id === id) ??
      lists.builtin.find((template) => template.id === id) ??
      findBuiltinTemplate(id) ??
      null
    );
  }

  /** Whether the service lists this template, so that it can be installed or removed there. */
  function knownToService(template: NoteTemplate): boolean {
    const { lists, fromService } = store.getState();
    return fromService && [...lists.builtin, ...lists.user].some((listed) => listed.id === template.id);
  }

  /** A user template of this device, which the user may edit. */
  function editable(template: NoteTemplate): boolean {
    return userTemplates().some((own) => own.id === template.id);
  }

  function chooseTab(tab: TemplateTab): Promise<void> {
    store.setState({ tab });
    return refresh();
  }

  function openAfterMaking(template: NoteTemplate, message: string): Promise<void> {
    store.setState({ selectedId: template.id, search: "" });
    deps.notify(message);
    return serviceAvailable() ? chooseTab("market") : refresh();
  }

  function editSections(id: string, change: (sections: TemplateSection[]) => TemplateSection[]): void {
    const template = userTemplates().find((own) => own.id === id);
    if (template) deps.userTemplates.getState().update(id, { sections: change(template.sections) });
  }

  return {
    store,
    userList,
    lookup,
    knownToService,
    editable,
    chooseTab,

    openManager(noteId: string | null): Promise<void> {
      deps.userTemplates.getState().reload();
      store.setState({ open: true, noteId, tab: "installed", search: "", selectedId: null });
      return refresh();
    },

    close(): void {
      newestLoad += 1;
      store.setState({ open: false, selectedId: null, loading: false });
    },

    setSearch(search: string): void {
      store.setState({ search });
    },

    select(selectedId: string | null): void {
      store.setState({ selectedId });
    },

    createTemplate(): Promise<void> {
      return openAfterMaking(deps.userTemplates.getState().create(), t("templates.templateCreated"));
    },

    async duplicate(id: string): Promise<void> {
      const copy = deps.userTemplates.getState().duplicate(id);
      if (copy) await openAfterMaking(copy, t("templates.templateDuplicated"));
    },

    edit(id: string, change: Partial<Pick<NoteTemplate, "name" | "meetingContext" | "isFavorite">>): void {
      deps.userTemplates.getState().update(id, change);
    },

    addSection(id: string): void {
      editSections(id, (sections) => [...sections, newSection()]);
    },

    editSection(
      id: string,
      sectionId: string,
      change: Partial<Pick<TemplateSection, "title" | "kind" | "instructions">>,
    ): void {
      editSections(id, (sections) =>
        sections.map((section) => (section.id === sectionId ? { ...section, ...change } : section)),
      );
    },

    removeSection(id: string, sectionId: string): void {
      editSections(id, (sections) => sections.filter((section) => section.id !== sectionId));
    },

    async deleteTemplate(id: string): Promise<void> {
      const template = userTemplates().find((own) => own.id === id);
      if (!template) return;
      const confirmed = await deps.confirm({
        title: t("templates.deleteTitle"),
        message: t("templates.deleteMessage", { name: templateName(template) }),
        confirmLabel: t("common.delete"),
        tone: "danger",
      });
      if (!confirmed || !deps.userTemplates.getState().remove(id)) return;
      if (serviceAvailable()) await setInstalled(template, false).catch(() => undefined);
      deps.notify(t("templates.templateDeleted"));
      await refresh();
      const noteId = store.getState().noteId;
      const applied = noteId ? lookup(deps.appliedTemplateId(noteId) ?? null) : null;
      const next = userList()[0] ?? applied ?? store.getState().lists.builtin[0] ?? null;
      store.setState({ selectedId: next?.id ?? null });
    },

    async toggleInstalled(template: NoteTemplate): Promise<void> {
      const install = template.bound === false;
      try {
        await setInstalled(template, install);
      } catch (error) {
        if (!isAuthExpired(error)) deps.notify(failureNotice(error, t("templates.bindFailed")));
        return;
      }
      if (install) {
        deps.notify(t("templates.templateBound"));
        await chooseTab("installed");
      } else {
        deps.notify(t("templates.templateUnbound"));
        await refresh();
      }
    },
  };
}

export type TemplateManager = ReturnType<typeof createTemplateManager>;
