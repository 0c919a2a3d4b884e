// The manager without the service: what is selected after a delete, and that nothing is deleted
// without confirmation.
import { afterEach, describe, expect, it } from "vitest";
import { createTemplateManager } from "./templateManager";
import type { NoteTemplate } from "./templateTypes";
import { createUserTemplatesStore } from "./userTemplatesStore";

afterEach(() => localStorage.clear());

function managerWith(applied: (ids: string[]) => string | undefined, confirmed = true) {
  const userTemplates = createUserTemplatesStore();
  const ids = [userTemplates.getState().create().id, userTemplates.getState().create().id];
  const toasts: string[] = [];
  const manager = createTemplateManager({
    userTemplates,
    notify: (message) => toasts.push(message),
    confirm: async () => confirmed,
    appliedTemplateId: () => applied(ids),
  });
  return { manager, userTemplates, ids, toasts };
}

describe("deleting a user template", () => {
  it.each<[string, (ids: string[]) => string | undefined, boolean, (ids: string[]) => string]>([
    ["selects the first remaining user template", () => "stand_up", false, (ids) => ids[0]],
    ["then the note's applied template", () => "stand_up", true, () => "stand_up"],
    [
      "then the first built-in one when the applied template was the deleted one",
      (ids) => ids[0],
      true,
      () => "general",
    ],
  ])("%s", async (_, applied, deleteBoth, expected) => {
    const { manager, userTemplates, ids, toasts } = managerWith(applied);
    await manager.openManager("note_1_aaaaa");
    if (deleteBoth) await manager.deleteTemplate(ids[1]);
    await manager.deleteTemplate(deleteBoth ? ids[0] : ids[1]);
    expect(manager.store.getState().selectedId).toBe(expected(ids));
    expect(userTemplates.getState().templates).toHaveLength(deleteBoth ? 0 : 1);
    expect(toasts.at(-1)).toBe("Template deleted");
  });

  it("keeps the template when the user cancels", async () => {
    const { manager, userTemplates, toasts } = managerWith(() => undefined, false);
    await manager.openManager(null);
    await manager.deleteTemplate(userTemplates.getState().templates[0].id);
    expect(userTemplates.getState().templates).toHaveLength(2);
    expect(toasts).toEqual([]);
  });
});

describe("editing sections of a user template", () => {
  it("adds sections as empty key points with sec_ ids, edits and removes them", async () => {
    const { manager, userTemplates, ids } = managerWith(() => undefined);
    manager.addSection(ids[0]);
    manager.addSection(ids[0]);
    const sectionsOf = (templates: NoteTemplate[]) => templates.find((template) => template.id === ids[0])!.sections;
    const [first, second] = sectionsOf(userTemplates.getState().templates);
    expect(first).toEqual({
      id: expect.stringMatching(/^sec_\d+_[0-9a-z]{4}$/),
      title: "",
      kind: "keyPoints",
      instructions: "",
    });
    manager.editSection(ids[0], first.id, { title: "Risks", kind: "risks" });
    manager.removeSection(ids[0], second.id);
    manager.addSection("general");
    expect(sectionsOf(createUserTemplatesStore().getState().templates)).toEqual([
      { ...first, title: "Risks", kind: "risks" },
    ]);
  });
});
