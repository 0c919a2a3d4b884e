// The user's own templates on this device. Every change replaces the list, notifies at once and
// is written to local storage; a failed write leaves the list in memory as it is.
import { createStore } from "zustand/vanilla";
import { addTemplate, duplicateTemplate, newUserTemplate, removeTemplate, updateTemplate } from "./userTemplates";
import { readUserTemplates, writeUserTemplates } from "./userTemplatesStorage";
import type { NoteTemplate } from "./templateTypes";

export interface UserTemplatesState {
  templates: NoteTemplate[];
  /** Reads the stored list again (another window may have changed it). */
  reload(): void;
  create(): NoteTemplate;
  update(id: string, change: Partial<NoteTemplate>): boolean;
  remove(id: string): boolean;
  /** The copy, or null for a built-in or unknown template. */
  duplicate(id: string): NoteTemplate | null;
}

function persist(templates: NoteTemplate[]): void {
  try {
    writeUserTemplates(templates);
  } catch {
    // Storage full or unavailable: the list in memory stays as it is.
  }
}

export function createUserTemplatesStore() {
  return createStore<UserTemplatesState>()((set, get) => {
    const replace = (templates: NoteTemplate[]) => {
      set({ templates });
      persist(templates);
    };
    return {
      templates: readUserTemplates(),
      reload: () => set({ templates: readUserTemplates() }),
      create() {
        const template = newUserTemplate();
        replace(addTemplate(get().templates, template));
        return template;
      },
      update(id, change) {
        const next = updateTemplate(get().templates, id, change);
        if (next) replace(next);
        return next !== null;
      },
      remove(id) {
        const next = removeTemplate(get().templates, id);
        if (next) replace(next);
        return next !== null;
      },
      duplicate(id) {
        const result = duplicateTemplate(get().templates, id);
        if (!result) return null;
        replace(result.list);
        return result.copy;
      },
    };
  });
}

export type UserTemplatesStore = ReturnType<typeof createUserTemplatesStore>;

export const userTemplatesStore: UserTemplatesStore = createUserTemplatesStore();
