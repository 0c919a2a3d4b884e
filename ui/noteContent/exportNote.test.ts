import { afterEach, describe, expect, it, vi } from "vitest";
import type { KestovaShell } from "../platform/bridge";
import { note } from "../notes/notes.fixture";
import { exportNoteMarkdown } from "./exportNote";

const SAVED = "/home/ada/Downloads/Budget review.md";

function standInShell(reveal: () => Promise<void>) {
  const invoke = vi.fn(async (command: string) => {
    if (command === "export_note_markdown") return SAVED;
    return null;
  });
  window.kestovaShell = { invoke, opener: { revealItemInDir: reveal, openUrl: vi.fn() } } as unknown as KestovaShell;
  return invoke;
}

afterEach(() => {
  delete window.kestovaShell;
});

describe("exporting a note in the desktop shell", () => {
  const shown = note({ id: "n1", title: "Budget review", myNotes: "Agree the budget" });

  it.each([
    ["shown in the file manager", async () => {}, "Note exported to Downloads"],
    [
      "without a file manager",
      async () => Promise.reject("No file manager is set up to show /home/ada/Downloads"),
      `Note exported to ${SAVED}`,
    ],
  ])("saves the file and says so, %s", async (_, reveal, message) => {
    const invoke = standInShell(reveal);
    const toasts: string[] = [];
    await exportNoteMarkdown(shown, "", (text) => toasts.push(text));
    expect(invoke).toHaveBeenCalledWith(
      "export_note_markdown",
      expect.objectContaining({ fileName: "Budget review.md" }),
    );
    expect(toasts).toEqual([message]);
  });
});
