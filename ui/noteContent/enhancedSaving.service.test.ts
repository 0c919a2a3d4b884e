// Edits of the enhanced note saved to the reference service's template output.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { createNotesStore, type NotesStore } from "../notes/notesStore";
import type { Note } from "../notes/noteTypes";
import { authStore } from "../service/authStore";
import { listTemplateOutputs, updateTemplateOutput } from "../service/outputsClient";
import { startReferenceService, type ReferenceService } from "../test-support/referenceService";
import { openGeneratedMeeting } from "../test-support/generatedMeeting";
import { serviceBackedShell } from "../test-support/serviceBackedShell";
import { forceAnswer, requestCounts } from "../test-support/serviceTestHooks";
import { startEnhancedSaving, type EnhancedSaving, type SaveStatus } from "./enhancedSaving";

const UPDATE_PATH = "/api/v1/meeting-companion/meetings/template/output/update";
const UPDATE = `POST ${UPDATE_PATH}`;

let service: ReferenceService;
let notes: NotesStore;
let statuses: SaveStatus[];
let toasts: string[];

beforeAll(async () => {
  service = await startReferenceService({ testHooks: true });
});
afterAll(() => service.stop());

beforeEach(async () => {
  window.kestovaShell = serviceBackedShell({ apiBase: service.baseUrl }).shell;
  await fetch(`${service.baseUrl}/dev/faults`, { method: "DELETE" });
  notes = createNotesStore();
  await notes.getState().hydrate();
  statuses = [];
  toasts = [];
});

afterEach(() => {
  delete window.kestovaShell;
  localStorage.clear();
  authStore.setState({ session: null });
});

const generatedNote = (username: string) => openGeneratedMeeting(service, username, notes);

function savingFor(shown: Note): EnhancedSaving {
  return startEnhancedSaving({
    notes,
    noteId: shown.id,
    savedMarkdown: shown.templateOutputMarkdown ?? "",
    updateOutput: updateTemplateOutput,
    toast: (message) => toasts.push(message),
    onStatus: (status) => statuses.push(status),
    delayMs: 50,
  });
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 200));

describe("saving the enhanced note to the service", () => {
  it("sends two quick edits as one update and takes the service's content", async () => {
    const shown = await generatedNote("save-user");
    expect(shown.templateOutputId).toMatch(/^\d+$/);
    const saving = savingFor(shown);
    const edited = "## Summary\n\nWe agreed on a smaller budget.\n\n## Action items\n\n- Ann: send the plan";

    saving.change("## Summary\n\nWe agreed");
    saving.change(edited);
    await settle();

    expect((await requestCounts(service))[UPDATE]).toBe(1);
    expect(statuses).toEqual(["saving", "saved"]);
    const stored = notes.getState().getActiveNote()!;
    expect(stored.templateOutputMarkdown).toBe(edited);
    expect(stored.enhancedNote?.summary).toContain("We agreed on a smaller budget.");
    const { items } = await listTemplateOutputs(shown.id, "general", 5);
    expect(items.find((item) => String(item.output_id) === shown.templateOutputId)?.markdown).toBe(edited);

    saving.change(edited + "\n");
    await settle();
    expect((await requestCounts(service))[UPDATE]).toBe(1);
  });

  it("reports an output the service no longer has once, keeping the text for a retry", async () => {
    const shown = await generatedNote("regenerated-user");
    const saving = savingFor(shown);
    await forceAnswer(service, { path: UPDATE_PATH, status: 404, message: "Template output not found", count: 2 });

    saving.change("first try");
    await settle();
    saving.change("second try");
    await saving.save();

    expect(toasts).toEqual(["This note was generated again, so that edit didn't save. Change it once more to retry."]);
    expect(statuses).toEqual(["saving", "failed", "saving", "failed"]);
    expect(notes.getState().getActiveNote()!.templateOutputMarkdown).toBe("second try");

    saving.change("third try");
    await saving.save();
    expect(statuses.at(-1)).toBe("saved");
  });

  it("reports a meeting deleted on the service", async () => {
    const shown = await generatedNote("deleted-user");
    const saving = savingFor(shown);
    await fetch(`${service.baseUrl}/api/v1/meeting-companion/meetings/delete`, {
      method: "POST",
      headers: { "Content-Type": "application/json", Authorization: `Bearer ${authStore.getState().session!.token}` },
      body: JSON.stringify({ meeting_id: shown.id }),
    });
    saving.change("edit after deletion");
    await saving.save();
    expect(toasts).toEqual(["This meeting couldn't be found, so that edit didn't save."]);
  });
});
