import { afterEach, describe, expect, it } from "vitest";
import { BUILTIN_TEMPLATES } from "./catalogue";
import type { NoteTemplate } from "./templateTypes";
import { duplicateTemplate, newUserTemplate, removeTemplate, updateTemplate } from "./userTemplates";
import { USER_TEMPLATES_KEY, readUserTemplates } from "./userTemplatesStorage";
import { createUserTemplatesStore } from "./userTemplatesStore";

const mine = (id: string, name: string): NoteTemplate => ({
  id,
  icon: "#",
  name,
  author: "user",
  meetingContext: "Design review",
  sections: [{ id: "sec_1", title: "Feedback", kind: "keyPoints", instructions: "List the feedback." }],
});

afterEach(() => localStorage.clear());

describe("a new user template", () => {
  it("is empty, has the hash icon and a user_ id from the clock", () => {
    const template = newUserTemplate(1700000000000);
    expect(template).toEqual({
      id: expect.stringMatching(/^user_1700000000000_[0-9a-z]{5}$/),
      icon: "#",
      name: "",
      author: "user",
      meetingContext: "",
      sections: [],
    });
  });
});

describe("changing the list of user templates", () => {
  const list = [mine("user_2_bbbbb", "Retro"), mine("user_1_aaaaa", "")];

  it.each<[string, string, string | null]>([
    ["a named template gets its name and ' copy'", "user_2_bbbbb", "Retro copy"],
    ["a nameless template becomes 'Untitled template copy'", "user_1_aaaaa", "Untitled template copy"],
    ["a built-in template is not duplicated", "general", null],
    ["an unknown id is not duplicated", "user_9_zzzzz", null],
  ])("duplicating: %s", (_, id, copyName) => {
    const result = duplicateTemplate([...list, BUILTIN_TEMPLATES[0]], id, 1700000000001);
    if (copyName === null) {
      expect(result).toBeNull();
      return;
    }
    expect(result!.copy.name).toBe(copyName);
    expect(result!.copy.id).toMatch(/^user_1700000000001_/);
    expect(result!.list[0]).toBe(result!.copy);
    expect(result!.copy.sections).toEqual(list.find((template) => template.id === id)!.sections);
    expect(result!.copy.sections).not.toBe(list.find((template) => template.id === id)!.sections);
  });

  it.each<[string, string, Partial<NoteTemplate>, Partial<NoteTemplate> | null]>([
    ["a name", "user_2_bbbbb", { name: "Retro 2" }, { id: "user_2_bbbbb", name: "Retro 2", author: "user" }],
    ["neither id nor author", "user_2_bbbbb", { id: "x", author: "builtin" }, { id: "user_2_bbbbb", author: "user" }],
    ["nothing of an unknown id", "user_9_zzzzz", { name: "x" }, null],
    ["nothing of a template not written by the user", "general", { name: "x" }, null],
  ])("updating changes %s", (_, id, change, expected) => {
    const result = updateTemplate([...list, BUILTIN_TEMPLATES[0]], id, change);
    if (expected === null) expect(result).toBeNull();
    else expect(result!.find((template) => template.id === expected.id)).toMatchObject(expected);
  });

  it("deleting answers false (null) for an id that is not there", () => {
    expect(removeTemplate(list, "user_1_aaaaa")!.map((template) => template.id)).toEqual(["user_2_bbbbb"]);
    expect(removeTemplate(list, "user_9_zzzzz")).toBeNull();
  });
});

describe("user templates on this device", () => {
  it.each<[string, string | null, string[]]>([
    ["nothing stored", null, []],
    ["unreadable JSON", "{not json", []],
    ["not a list", '{"id":"user_1_aaaaa"}', []],
    [
      "empty entries and non-records dropped",
      '[null, 0, "", "x", {"id":"user_1_aaaaa","sections":[]}]',
      ["user_1_aaaaa"],
    ],
  ])("read as a list: %s", (_, stored, ids) => {
    if (stored !== null) localStorage.setItem(USER_TEMPLATES_KEY, stored);
    expect(readUserTemplates().map((template) => template.id)).toEqual(ids);
  });

  it("keeps created, edited, duplicated and deleted templates across a reload, newest first", () => {
    const store = createUserTemplatesStore();
    const first = store.getState().create();
    store.getState().update(first.id, { name: "Board meeting", isFavorite: true });
    const copy = store.getState().duplicate(first.id)!;
    const doomed = store.getState().create();
    expect(store.getState().remove(doomed.id)).toBe(true);
    expect(store.getState().remove(doomed.id)).toBe(false);

    const reloaded = createUserTemplatesStore().getState().templates;
    expect(reloaded.map((template) => [template.id, template.name, template.isFavorite])).toEqual([
      [copy.id, "Board meeting copy", true],
      [first.id, "Board meeting", true],
    ]);
  });
});
