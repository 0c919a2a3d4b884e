// This window's template manager and picker, wired to its notes, toasts and confirmations.
import { notesStore } from "../notes/notesStore";
import { requestConfirm } from "../window/confirm";
import { showToast } from "../window/toast";
import { createTemplateManager } from "./templateManager";
import { createTemplatePicker } from "./templatePicker";
import { userTemplatesStore } from "./userTemplatesStore";

export const templateManager = createTemplateManager({
  userTemplates: userTemplatesStore,
  notify: (message) => showToast(message),
  confirm: requestConfirm,
  appliedTemplateId: (noteId) => notesStore.getState().notes.find((note) => note.id === noteId)?.appliedTemplateId,
});

export const templatePicker = createTemplatePicker({ userTemplates: userTemplatesStore, notes: notesStore });
