import { afterEach, describe, expect, it, vi } from "vitest";
import { persistSession } from "../service/storedSession";
import { serviceBackedShell } from "../test-support/serviceBackedShell";
import { fromServiceLists } from "./serviceTemplates";
import { findTemplate, groupByCategory, localLists, managerUserList, searchTemplates } from "./templateLists";
import { createTemplateManager } from "./templateManager";
import { templateServiceAvailable } from "./templateService";
import type { NoteTemplate } from "./templateTypes";
import { createUserTemplatesStore } from "./userTemplatesStore";

const mine = (id: string, name: string): NoteTemplate => ({ id, icon: "#", name, author: "user", sections: [] });
const session = (token: string) =>
  persistSession({
    token,
    loggedInAt: 0,
    user: { id: "7", email: "pat@example.invalid", displayName: "Pat", provider: "test", avatarInitial: "P" },
  });

afterEach(() => {
  localStorage.clear();
  delete window.kestovaShell;
});

describe("looking a template up by id", () => {
  const own = [mine("user_1_aaaaa", "Retro")];
  const listed = [mine("tpl_4", "From the service")];
  it.each<[string, string | undefined, string]>([
    ["a built-in template", "stand_up", "stand_up"],
    ["one of the user's own", "user_1_aaaaa", "user_1_aaaaa"],
    ["one the service listed", "tpl_4", "tpl_4"],
    ["a deleted user template gives the default", "user_2_gone0", "general"],
    ["no id gives the default", undefined, "general"],
  ])("%s", (_, id, expected) => {
    expect(findTemplate(id, own, listed).id).toBe(expected);
  });
});

describe("the service's lists as templates", () => {
  it("shows a catalogue id with the catalogue's texts and sections, not the item's", () => {
    const lists = fromServiceLists({
      builtin: [
        {
          id: "stand_up",
          name: "Renamed",
          icon: "🤖",
          sections: [{ id: "x", title: "X", kind: "risks" }],
          bound: false,
        },
        { id: "general" },
      ],
      user: [],
    });
    const [standUp, general] = lists.builtin;
    expect(standUp).toMatchObject({ id: "stand_up", icon: "🧍", nameKey: "templates.names.standUp", bound: false });
    expect(standUp.sections.map((section) => section.id)).toEqual([
      "updates",
      "todays_focus",
      "blockers",
      "action_items",
    ]);
    expect(general.bound).toBe(true);
  });

  it("builds other items from their own fields with the defaults filled in", () => {
    const lists = fromServiceLists({
      builtin: [{ id: "board_pack", name: "Board pack", meeting_context: "Board", sections: [{ title: "Asks" }] }],
      user: [
        {
          id: "tpl_3",
          name: "Design crit",
          bound: false,
          sections: [
            { id: "s1", title: "Feedback", kind: "keyPoints", instructions: "List it." },
            { title: "Odd", kind: "poems" },
          ],
        },
      ],
    });
    expect(lists.builtin[0]).toEqual({
      id: "board_pack",
      icon: "✨",
      name: "Board pack",
      author: "builtin",
      meetingContext: "Board",
      sections: [{ id: "sec_1", title: "Asks", kind: "summary", instructions: "" }],
      bound: true,
    });
    expect(lists.user[0]).toMatchObject({ icon: "#", author: "user", bound: false });
    expect(lists.user[0].sections.map((section) => [section.id, section.kind])).toEqual([
      ["s1", "keyPoints"],
      ["sec_2", "summary"],
    ]);
  });

  it("reads a malformed answer as empty lists", () => {
    expect(fromServiceLists(null)).toEqual({ builtin: [], user: [] });
    expect(fromServiceLists({ builtin: "x" as never, user: [null as never] })).toEqual({ builtin: [], user: [] });
  });
});

describe("the manager's lists", () => {
  it("puts the local templates the service does not know first, then the service's", () => {
    const service = { builtin: [], user: [mine("tpl_1", "Shared"), mine("user_1_known", "Known")] };
    const own = [mine("user_2_local", "Local"), mine("user_1_known", "Known")];
    expect(managerUserList(service, own, true).map((template) => template.id)).toEqual([
      "user_2_local",
      "tpl_1",
      "user_1_known",
    ]);
    expect(managerUserList(localLists(own), own, false).map((template) => template.id)).toEqual([
      "user_2_local",
      "user_1_known",
    ]);
  });

  const searched = [...localLists([]).builtin, mine("user_2_x", "Team meeting"), mine("user_3_y", "")];
  it.each<[string, string, string[]]>([
    ["matches display names ignoring case", "MEETING", ["general", "client_requirement", "weekly_team", "user_2_x"]],
    ["a blank query keeps all", "  ", searched.map((template) => template.id)],
    ["nameless user templates match as 'Untitled template'", "untitled", ["user_3_y"]],
  ])("search %s", (_, query, expected) => {
    expect(searchTemplates(searched, query).map((template) => template.id)).toEqual(expected);
  });

  it("groups built-in templates by category in catalogue order and leaves other categories out", () => {
    const other = { ...mine("board_pack", "Board pack"), author: "builtin" as const };
    const groups = groupByCategory([...localLists([]).builtin, other]);
    expect(groups.map((group) => [group.category, group.templates.length])).toEqual([
      ["general", 2],
      ["sales_customer", 5],
      ["project_delivery", 3],
      ["team_management", 3],
      ["hiring_people", 1],
      ["learning_external", 1],
    ]);
  });
});

describe("without the service", () => {
  it.each<[string, () => void]>([
    ["no service base", () => session("a.b.c")],
    ["no session", () => (window.kestovaShell = serviceBackedShell({ apiBase: "http://127.0.0.1:9" }).shell)],
    [
      "a token that is not a JWT",
      () => {
        window.kestovaShell = serviceBackedShell({ apiBase: "http://127.0.0.1:9" }).shell;
        session("opaque-token");
      },
    ],
  ])("with %s the manager shows the fifteen built-in templates as installed, and no tabs", async (_, setUp) => {
    setUp();
    vi.stubEnv("VITE_KESTOVA_API_BASE", "");
    expect(templateServiceAvailable()).toBe(false);
    const userTemplates = createUserTemplatesStore();
    userTemplates.getState().create();
    const manager = createTemplateManager({
      userTemplates,
      notify: () => undefined,
      confirm: async () => true,
      appliedTemplateId: () => undefined,
    });
    await manager.openManager(null);
    const { lists, fromService } = manager.store.getState();
    expect(fromService).toBe(false);
    expect(lists.builtin).toHaveLength(15);
    expect(lists.builtin.every((template) => template.bound === true)).toBe(true);
    expect(manager.userList()).toHaveLength(1);
    vi.unstubAllEnvs();
  });
});
