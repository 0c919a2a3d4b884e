// How the template views read the template stores.
import { useStore } from "zustand";
import type { LoadedLists } from "./templateService";
import type { TemplateManagerState } from "./templateManager";
import { templateManager, templatePicker } from "./templates";
import type { UserTemplatesState } from "./userTemplatesStore";
import { userTemplatesStore } from "./userTemplatesStore";

export const useTemplateManager = <T>(select: (state: TemplateManagerState) => T): T =>
  useStore(templateManager.store, select);
export const useUserTemplates = <T>(select: (state: UserTemplatesState) => T): T =>
  useStore(userTemplatesStore, select);
export const usePickerLists = <T>(select: (state: LoadedLists) => T): T => useStore(templatePicker.store, select);
