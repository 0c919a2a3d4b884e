// The template manager and picker against the reference service, through a stand-in of the
// desktop shell whose request proxy performs real HTTP calls.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { createNotesStore } from "../notes/notesStore";
import { authStore } from "../service/authStore";
import type { ConfirmRequest } from "../window/uiStore";
import { startReferenceService, type ReferenceService } from "../test-support/referenceService";
import { serviceBackedShell } from "../test-support/serviceBackedShell";
import { forceAnswer, requestCounts } from "../test-support/serviceTestHooks";
import { signInForTest } from "../test-support/testSignIn";
import { createTemplateManager, type TemplateManager } from "./templateManager";
import { createTemplatePicker } from "./templatePicker";
import { createUserTemplatesStore, type UserTemplatesStore } from "./userTemplatesStore";

const TEMPLATES = "/api/v1/meeting-companion/templates";
const NETWORK_NOTICE = "Your connection seems unstable. Check it and try again.";

let service: ReferenceService;
let userTemplates: UserTemplatesStore;
let manager: TemplateManager;
let toasts: string[];
let confirmations: ConfirmRequest[];
let token: string;

beforeAll(async () => {
  service = await startReferenceService({ testHooks: true });
});
afterAll(() => service.stop());

let users = 0;
beforeEach(async () => {
  window.kestovaShell = serviceBackedShell({ apiBase: service.baseUrl }).shell;
  await fetch(`${service.baseUrl}/dev/faults`, { method: "DELETE" });
  await fetch(`${service.baseUrl}/dev/stats`, { method: "DELETE" });
  users += 1;
  token = (await signInForTest(`templates-user-${users}`)).token;
  toasts = [];
  confirmations = [];
  userTemplates = createUserTemplatesStore();
  manager = createTemplateManager({
    userTemplates,
    notify: (message) => toasts.push(message),
    confirm: async (request) => {
      confirmations.push(request);
      return true;
    },
    appliedTemplateId: () => "stand_up",
  });
});

afterEach(() => {
  delete window.kestovaShell;
  localStorage.clear();
  authStore.setState({ session: null });
});

const state = () => manager.store.getState();
const builtinIds = () => state().lists.builtin.map((template) => template.id);
const template = (id: string) => manager.lookup(id)!;

async function createOnService(name: string): Promise<string> {
  const response = await fetch(`${service.baseUrl}${TEMPLATES}/create`, {
    method: "POST",
    headers: { "Content-Type": "application/json", Authorization: `Bearer ${token}` },
    body: JSON.stringify({ name, sections: [{ title: "Feedback", kind: "keyPoints" }] }),
  });
  return ((await response.json()) as { id: string }).id;
}

describe("the manager with the service", () => {
  it("removes from Installed and installs from the Marketplace, with the lists refreshed", async () => {
    await manager.openManager("note_1_aaaaa");
    expect([state().fromService, state().tab, builtinIds().length]).toEqual([true, "installed", 15]);

    await manager.toggleInstalled(template("hiring"));
    expect(toasts).toEqual(["Template removed"]);
    expect(builtinIds()).not.toContain("hiring");
    expect(builtinIds()).toHaveLength(14);

    await manager.chooseTab("market");
    expect(template("hiring").bound).toBe(false);
    expect(state().lists.builtin).toHaveLength(15);
    await manager.toggleInstalled(template("hiring"));
    expect(toasts).toEqual(["Template removed", "Template installed"]);
    expect(state().tab).toBe("installed");
    expect(builtinIds()).toContain("hiring");
    expect(await requestCounts(service)).toMatchObject({
      [`POST ${TEMPLATES}/bind`]: 1,
      [`POST ${TEMPLATES}/unbind`]: 1,
      [`GET ${TEMPLATES}`]: 3,
      [`GET ${TEMPLATES}/market`]: 1,
    });
  });

  it("lists this device's own templates first, then the account's; only the account's can be installed", async () => {
    const shared = await createOnService("Design crit");
    await manager.openManager(null);
    await manager.createTemplate();
    const local = state().selectedId!;
    expect(state().tab).toBe("market");
    expect(toasts).toEqual(["Template created"]);
    expect(manager.userList().map((entry) => entry.id)).toEqual([local, shared]);
    expect(manager.knownToService(template(shared))).toBe(true);
    expect(manager.knownToService(template(local))).toBe(false);
    expect([manager.editable(template(local)), manager.editable(template(shared))]).toEqual([true, false]);
  });

  it("deletes a local template after confirmation, tells the service, and selects the next template", async () => {
    await manager.openManager("note_1_aaaaa");
    await manager.createTemplate();
    const doomed = state().selectedId!;
    manager.edit(doomed, { name: "Retro" });
    await manager.deleteTemplate(doomed);
    expect(confirmations).toEqual([
      {
        title: "Delete template?",
        message: "Delete “Retro”? This can’t be undone.",
        confirmLabel: "Delete",
        tone: "danger",
      },
    ]);
    expect(toasts).toEqual(["Template created", "Template deleted"]);
    expect(userTemplates.getState().templates).toEqual([]);
    expect(state().selectedId).toBe("stand_up");
    expect((await requestCounts(service))[`POST ${TEMPLATES}/unbind`]).toBe(1);
  });

  it.each<[string, () => Promise<void>, string]>([
    [
      "a refusal shows its fallback text",
      () => forceAnswer(service, { path: `${TEMPLATES}/unbind`, status: 500, message: "Store is busy", count: 1 }),
      "Could not update templates",
    ],
    [
      "an unreachable service shows the network notice",
      async () => {
        window.kestovaShell = serviceBackedShell({ apiBase: "http://127.0.0.1:9" }).shell;
      },
      NETWORK_NOTICE,
    ],
  ])("a failed removal: %s and keeps the list", async (_, breakIt, shown) => {
    await manager.openManager(null);
    await breakIt();
    await manager.toggleInstalled(template("stand_up"));
    expect(toasts).toEqual([shown]);
    expect(builtinIds()).toContain("stand_up");
  });

  it("shows the local lists without tabs when the list cannot be loaded", async () => {
    await forceAnswer(service, { path: TEMPLATES, method: "GET", status: 500, message: "Store is busy", count: 1 });
    await manager.openManager(null);
    expect([state().fromService, builtinIds().length]).toEqual([false, 15]);
  });
});

describe("the picker with the service", () => {
  it("offers the installed built-in templates and the user's, and stores the choice on the note across a reload", async () => {
    const shared = await createOnService("Design crit");
    const own = userTemplates.getState().create();
    await manager.openManager(null);
    await manager.toggleInstalled(template("learning_notes"));

    const notes = createNotesStore();
    await notes.getState().hydrate();
    const userId = authStore.getState().session!.user.id;
    notes.getState().restoreLocalDrafts(userId);
    const noteId = notes.getState().createNote({ title: "Design review" });
    const picker = createTemplatePicker({ userTemplates, notes });
    await picker.refresh();
    const menu = picker.menu();
    expect(menu.builtin.map((entry) => entry.id)).not.toContain("learning_notes");
    expect(menu.builtin).toHaveLength(14);
    expect(menu.user.map((entry) => entry.id)).toEqual([own.id, shared]);

    picker.apply(noteId, shared);
    expect(picker.appliedTemplate(notes.getState().notes[0].appliedTemplateId).id).toBe(shared);

    const reloaded = createNotesStore();
    await reloaded.getState().hydrate();
    reloaded.getState().restoreLocalDrafts(userId);
    expect(reloaded.getState().notes.find((note) => note.id === noteId)?.appliedTemplateId).toBe(shared);
  });
});
