// Edits of the enhanced note on their way to the service's template output. Every change is
// kept in the note at once; the service hears of it 800 ms after the last change, when the
// editor is left and when it closes — and not at all for a text it already has. Only the newest
// save may change the shown status, and a failure's toast is not repeated for the same reason
// twice in a row.
import { DEFAULT_TEMPLATE_ID } from "../templates/templateTypes";
import { meetingIdOf } from "../notes/meetingIdentity";
import type { NotesStore } from "../notes/notesStore";
import type { Note } from "../notes/noteTypes";
import { contentFromOutput } from "../notes/templateOutputContent";
import type { TemplateOutput } from "../service/meetingServiceTypes";
import { isAuthExpired } from "../service/sessionExpiry";
import { saveFailureClass, saveFailureToast, type SaveFailureClass } from "./saveFailure";

export type SaveStatus = "saved" | "saving" | "failed";

export const SAVE_DELAY_MS = 800;
export const CANNOT_SAVE_YET = "This note cannot be saved to the cloud yet.";

export type UpdateOutput = (
  meetingId: string,
  outputId: string,
  content: { title: string; markdown: string },
) => Promise<TemplateOutput>;

export interface EnhancedSavingParts {
  notes: NotesStore;
  noteId: string;
  /** The Markdown the service holds when editing begins. */
  savedMarkdown: string;
  updateOutput: UpdateOutput;
  toast(message: string): void;
  onStatus(status: SaveStatus): void;
  delayMs?: number;
}

export interface EnhancedSaving {
  /** The editor's new Markdown: kept in the note now, saved after the pause. */
  change(markdown: string): void;
  /** Saves now (leaving the editor). */
  save(): Promise<void>;
  /** The content was replaced from elsewhere (generation, another template): that text counts as saved. */
  replaced(markdown: string): void;
  /** The editor closes: a pending change is saved now and no timer is left. */
  stop(): Promise<void>;
}

const templateOf = (note: Note) => note.appliedTemplateId ?? note.lastEnhancedTemplateId ?? DEFAULT_TEMPLATE_ID;

export function startEnhancedSaving(parts: EnhancedSavingParts): EnhancedSaving {
  const { notes, noteId } = parts;
  const delayMs = parts.delayMs ?? SAVE_DELAY_MS;
  let latest: string | null = null;
  let lastSaved = parts.savedMarkdown.trim();
  let newestSave = 0;
  let lastToasted: SaveFailureClass | null = null;
  let timer: ReturnType<typeof setTimeout> | null = null;

  const current = () => notes.getState().notes.find((note) => note.id === noteId && note.status !== "deleted");

  function clearTimer() {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  }

  function keep(note: Note, markdown: string, fromOutput: Partial<Note> = {}) {
    const template = templateOf(note);
    const entry = note.templateOutputs?.[template] ?? {};
    const enhancedNote = fromOutput.enhancedNote ?? entry.enhancedNote;
    const outputId = fromOutput.templateOutputId ?? entry.outputId;
    notes.getState().updateNote(noteId, {
      ...fromOutput,
      templateOutputMarkdown: markdown,
      templateOutputs: {
        ...note.templateOutputs,
        [template]: {
          ...entry,
          markdown,
          ...(outputId !== undefined ? { outputId } : {}),
          ...(enhancedNote ? { enhancedNote } : {}),
        },
      },
    });
  }

  async function saveToService(note: Note, text: string) {
    if (!note.templateOutputId) return;
    const meetingId = meetingIdOf(note);
    if (!meetingId) throw new Error(CANNOT_SAVE_YET);
    const output = await parts.updateOutput(meetingId, note.templateOutputId, { title: note.title, markdown: text });
    const after = current();
    if (!after) return;
    const content = contentFromOutput(output, after.myNotes);
    // The note keeps the edited Markdown, including whatever was typed while this save ran.
    keep(after, (after.templateOutputMarkdown ?? text).trim(), {
      enhancedNote: content.enhancedNote,
      templateOutputId: content.templateOutputId,
      lastEnhancedTemplateId: content.lastEnhancedTemplateId,
    });
  }

  async function save() {
    clearTimer();
    const note = current();
    if (latest === null || !note) return;
    const text = latest;
    const stored = (note.templateOutputMarkdown ?? "").trim();
    newestSave += 1;
    const mine = newestSave;
    if (!text || (text === stored && text === lastSaved)) {
      parts.onStatus("saved");
      return;
    }
    parts.onStatus("saving");
    try {
      await saveToService(note, text);
      lastSaved = text;
      if (mine !== newestSave) return;
      lastToasted = null;
      parts.onStatus("saved");
    } catch (error) {
      if (mine !== newestSave) return;
      parts.onStatus("failed");
      if (isAuthExpired(error)) return;
      const failure = saveFailureClass(error);
      if (failure !== lastToasted) parts.toast(saveFailureToast(failure));
      lastToasted = failure;
    }
  }

  return {
    change(markdown) {
      const note = current();
      if (!note) return;
      latest = markdown.trim();
      keep(note, latest);
      clearTimer();
      timer = setTimeout(() => void save(), delayMs);
    },
    save,
    replaced(markdown) {
      clearTimer();
      newestSave += 1;
      latest = null;
      lastSaved = markdown.trim();
      parts.onStatus("saved");
    },
    async stop() {
      if (timer !== null) await save();
      clearTimer();
    },
  };
}
