// The note's template picker: the installed lists (loaded again each time its menu opens; only
// the newest load is applied), the menu's two groups, the template a note shows as applied,
// and applying a choice to the note (note generation takes that over while the window runs).
import { createStore } from "zustand/vanilla";
import type { NotesStore } from "../notes/notesStore";
import { findTemplate, localLists, managerUserList } from "./templateLists";
import { loadTemplateLists, type LoadedLists, type TemplateTab } from "./templateService";
import type { NoteTemplate } from "./templateTypes";
import type { UserTemplatesStore } from "./userTemplatesStore";

export interface TemplatePickerDeps {
  userTemplates: UserTemplatesStore;
  notes: NotesStore;
  load?: (tab: TemplateTab, userTemplates: NoteTemplate[]) => Promise<LoadedLists>;
}

export interface PickerMenu {
  /** Installed built-in templates. */
  builtin: NoteTemplate[];
  /** The user's templates: this device's own that the service does not know, then the service's. */
  user: NoteTemplate[];
}

export function createTemplatePicker(deps: TemplatePickerDeps) {
  const load = deps.load ?? loadTemplateLists;
  const userTemplates = () => deps.userTemplates.getState().templates;
  const store = createStore<LoadedLists>()(() => ({ lists: localLists([]), fromService: false }));
  let newestLoad = 0;
  let applyHandler: ((noteId: string, templateId: string) => void) | null = null;

  return {
    store,

    async refresh(): Promise<void> {
      deps.userTemplates.getState().reload();
      newestLoad += 1;
      const mine = newestLoad;
      const loaded = await load("installed", userTemplates());
      if (mine === newestLoad) store.setState(loaded);
    },

    menu(): PickerMenu {
      const { lists, fromService } = store.getState();
      const shown = fromService ? lists : localLists(userTemplates());
      return {
        builtin: shown.builtin.filter((template) => template.bound !== false),
        user: managerUserList(shown, userTemplates(), fromService),
      };
    },

    /** The template the note uses: its applied one, or the default one when that is gone. */
    appliedTemplate(appliedTemplateId: string | undefined): NoteTemplate {
      const { lists } = store.getState();
      return findTemplate(appliedTemplateId, userTemplates(), [...lists.builtin, ...lists.user]);
    },

    apply(noteId: string, templateId: string): void {
      if (applyHandler) applyHandler(noteId, templateId);
      else deps.notes.getState().updateNote(noteId, { appliedTemplateId: templateId });
    },

    /** Lets note generation take over applying a choice; returns the function that hands it back. */
    handleApply(handler: (noteId: string, templateId: string) => void): () => void {
      applyHandler = handler;
      return () => {
        if (applyHandler === handler) applyHandler = null;
      };
    },
  };
}

export type TemplatePicker = ReturnType<typeof createTemplatePicker>;
