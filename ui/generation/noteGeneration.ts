// Generation of a note's enhanced note: regenerating, finishing a recording and enhancing it,
// the enhanced-note button, applying a template (an earlier output in the same language comes
// back without a call), and following the note's output language.
import { isNoteRecording, type CaptureStore } from "../capture/captureState";
import { changedSinceEnhancement, currentEnhancementSource, withEnhancementSource } from "../notes/enhancementSource";
import type { NotesStore } from "../notes/notesStore";
import { resumeIdOf } from "../notes/meetingIdentity";
import type { EnhancedNote, Note, TemplateOutputEntry } from "../notes/noteTypes";
import { contentFromOutput, type OutputContent } from "../notes/templateOutputContent";
import type { UiStore } from "../window/uiStore";
import { t } from "../strings/i18n";
import type { NoteTemplate } from "../templates/templateTypes";
import { changedSections } from "./changedSections";
import type { GenerationView } from "./generationStore";
import { canGenerate, generationState, hasGeneratedContent, type GenerationEnvironment } from "./generationState";
import { sameLanguage } from "./outputLanguages";
import { newestUsableOutput, requestGeneration, type GenerationClient } from "./requestGeneration";

export const ENHANCED_VIEW_MODE = "enhanced";
export const MY_NOTES_VIEW_MODE = "my_notes";
const OUTPUTS_LIMIT = 20;

export interface NoteGenerationDeps {
  notes: NotesStore;
  ui: UiStore;
  capture: CaptureStore;
  view: GenerationView;
  client: GenerationClient;
  /** The template a note uses (its applied one, the default one when that is gone). */
  template(appliedTemplateId: string | undefined): NoteTemplate;
  environment(): GenerationEnvironment;
  outputLanguage(note: Note): string;
  /** Shows a generation failure to the user. */
  reportFailure(error: unknown): void;
}

export type TemplateApplication = "noop" | "restore" | "applied" | "outputs" | "generated";

function summaryOnly(markdown: string): EnhancedNote {
  return { summary: markdown, keyPoints: [], decisions: [], risks: [], openQuestions: [], actionItems: [] };
}

function hasAnyContent(note: Note): boolean {
  return (
    hasGeneratedContent(note) ||
    note.myNotes.trim() !== "" ||
    note.transcript.some((line) => line.isFinal && line.text.trim() !== "")
  );
}

/** What a note files of an output under its template. */
function outputEntry(content: OutputContent, language: string): TemplateOutputEntry {
  return {
    outputId: content.templateOutputId,
    ...(content.templateOutputMarkdown !== undefined ? { markdown: content.templateOutputMarkdown } : {}),
    enhancedNote: content.enhancedNote,
    language,
  };
}

function storedHasContent(entry: TemplateOutputEntry | undefined): entry is TemplateOutputEntry {
  return entry !== undefined && (entry.enhancedNote !== undefined || (entry.markdown ?? "").trim() !== "");
}

/** The note's outputs with its current content filed under the template it was made with. */
function filedOutputs(note: Note): Record<string, TemplateOutputEntry> {
  const outputs = { ...(note.templateOutputs ?? {}) };
  const current = note.appliedTemplateId ?? note.lastEnhancedTemplateId;
  const hasCurrent = hasGeneratedContent(note) || note.templateOutputId !== undefined;
  if (current && hasCurrent) {
    outputs[current] = {
      ...(note.templateOutputId !== undefined ? { outputId: note.templateOutputId } : {}),
      ...(note.templateOutputMarkdown !== undefined ? { markdown: note.templateOutputMarkdown } : {}),
      ...(note.enhancedNote ? { enhancedNote: note.enhancedNote } : {}),
      ...(note.enhancedOutputLanguage ? { language: note.enhancedOutputLanguage } : {}),
    };
  }
  return outputs;
}

export function createNoteGeneration(deps: NoteGenerationDeps) {
  const { notes, ui, capture, view } = deps;
  const noteById = (id: string): Note | undefined => notes.getState().notes.find((note) => note.id === id);
  const generatable = (note: Note) => canGenerate(note, deps.environment());
  /** Combinations of note, template and language already regenerated for their language. */
  const languageAttempts = new Set<string>();
  /** Notes whose stored outputs are being looked up before they are written again. */
  const lookingUp = new Set<string>();

  /** The finished content becomes the note's, with its sections highlighted. */
  function settle(noteId: string, previous: EnhancedNote | undefined, patch: Partial<Note>): void {
    notes.getState().updateNote(noteId, patch);
    const after = noteById(noteId);
    if (after?.enhancedNote) view.highlight(noteId, changedSections(previous, after.enhancedNote));
  }

  /** Generation ended the recording of this note: the capture state lets go of it. Another note's recording is left alone. */
  function releaseCapture(noteId: string): void {
    if (capture.getState().activeNoteId !== noteId) return;
    capture.setState({ status: "stopped", activeNoteId: null, activeSessionId: null });
  }

  async function regenerateEnhancedNote(noteId: string): Promise<void> {
    const note = noteById(noteId);
    if (!note || !generatable(note)) throw new Error(t("enhanced.needsRecording"));
    const previous = { enhancedNote: note.enhancedNote, status: note.status };
    ui.getState().setNoteViewMode(ENHANCED_VIEW_MODE);
    ui.getState().setTranscriptExpanded(false);
    view.setEnhancing(noteId, true);
    notes.getState().updateNote(noteId, { status: "processing", enhanceStatus: "generating" });
    const template = deps.template(note.appliedTemplateId);
    const language = deps.outputLanguage(note);
    let content: OutputContent;
    try {
      content = await requestGeneration(noteById(noteId) ?? note, template, language, deps.client);
    } catch (error) {
      notes.getState().updateNote(noteId, { status: previous.status, enhanceStatus: "failed" });
      view.setEnhancing(noteId, false);
      throw error;
    }
    const current = noteById(noteId) ?? note;
    const outputLanguage = language.toLowerCase();
    settle(noteId, previous.enhancedNote, {
      status: "enhanced",
      enhanceStatus: "idle",
      ...content,
      lastEnhancedTemplateId: template.id,
      appliedTemplateId: template.id,
      enhancedOutputLanguage: outputLanguage,
      templateOutputs: { ...(current.templateOutputs ?? {}), [template.id]: outputEntry(content, outputLanguage) },
      enhancementSource: currentEnhancementSource(current),
    });
    view.setEnhancing(noteId, false);
    releaseCapture(noteId);
  }

  /** Stops the recording (the service receives the notes with the stop) and then regenerates. */
  async function finishAndEnhance(noteId: string, stopCapture: () => Promise<void>): Promise<void> {
    await stopCapture();
    await regenerateEnhancedNote(noteId);
  }

  function reported(run: Promise<void>): Promise<void> {
    return run.catch((error: unknown) => deps.reportFailure(error));
  }

  /** The enhanced-note button. */
  function pressEnhancedButton(noteId: string, stopCapture: () => Promise<void>): Promise<void> {
    const note = noteById(noteId);
    if (!note) return Promise.resolve();
    const state = generationState(note);
    if (state === "generating") return Promise.resolve();
    ui.getState().setNoteViewMode(ENHANCED_VIEW_MODE);
    if (state === "view") return Promise.resolve();
    if (isNoteRecording(capture.getState(), noteId)) return reported(finishAndEnhance(noteId, stopCapture));
    if (generatable(note)) return reported(regenerateEnhancedNote(noteId));
    return Promise.resolve();
  }

  /**
   * The service's stored output of the template in `language` (as last edited) becomes the
   * note's content, when the note has not changed since it was generated; true when one did.
   */
  async function takeListedOutput(note: Note, templateId: string, language: string): Promise<boolean> {
    const meetingId = resumeIdOf(note);
    if (!meetingId || changedSinceEnhancement(note)) return false;
    const { items } = await deps.client.listOutputs(meetingId, templateId, OUTPUTS_LIMIT);
    const output = newestUsableOutput(items, language);
    if (!output || output.status === "failed") return false;
    const content = contentFromOutput(output, note.myNotes, note.templateOutputMarkdown);
    const outputLanguage = language.toLowerCase();
    const current = noteById(note.id) ?? note;
    settle(note.id, note.enhancedNote, {
      ...content,
      appliedTemplateId: templateId,
      lastEnhancedTemplateId: templateId,
      enhanceStatus: "idle",
      enhancedOutputLanguage: outputLanguage,
      templateOutputs: { ...(current.templateOutputs ?? {}), [templateId]: outputEntry(content, outputLanguage) },
    });
    ui.getState().setNoteViewMode(ENHANCED_VIEW_MODE);
    return true;
  }

  /** Shows the stored output of the note's template in its language, else writes the note again. */
  async function showOrRegenerate(noteId: string): Promise<"outputs" | "generated"> {
    const note = noteById(noteId);
    lookingUp.add(noteId);
    try {
      if (note && (await takeListedOutput(note, deps.template(note.appliedTemplateId).id, deps.outputLanguage(note))))
        return "outputs";
    } finally {
      lookingUp.delete(noteId);
    }
    await regenerateEnhancedNote(noteId);
    return "generated";
  }

  async function applyTemplate(noteId: string, templateId: string): Promise<TemplateApplication> {
    const note = noteById(noteId);
    if (!note) return "noop";
    const language = deps.outputLanguage(note);
    const templateOutputs = filedOutputs(note);
    const stored = templateOutputs[templateId];
    const storedInLanguage = sameLanguage(stored?.language, language);
    const lastIsThis = note.lastEnhancedTemplateId === undefined || note.lastEnhancedTemplateId === templateId;
    if (note.appliedTemplateId === templateId && lastIsThis && hasGeneratedContent(note) && storedInLanguage) {
      notes.getState().updateNote(noteId, { templateOutputs });
      return "noop";
    }
    if (storedInLanguage && storedHasContent(stored)) {
      const markdown = stored.markdown ?? "";
      settle(noteId, note.enhancedNote, {
        appliedTemplateId: templateId,
        lastEnhancedTemplateId: templateId,
        templateOutputs,
        templateOutputId: stored.outputId,
        templateOutputMarkdown: stored.markdown,
        enhancedNote: stored.enhancedNote ?? summaryOnly(markdown),
        enhanceStatus: "idle",
        enhancedOutputLanguage: stored.language,
      });
      ui.getState().setNoteViewMode(ENHANCED_VIEW_MODE);
      return "restore";
    }
    notes.getState().updateNote(noteId, { appliedTemplateId: templateId, templateOutputs });
    if (!hasAnyContent(note)) return "applied";
    ui.getState().setNoteViewMode(ENHANCED_VIEW_MODE);
    if (!generatable(note)) return "applied";
    try {
      if (storedInLanguage) return await showOrRegenerate(noteId);
      await regenerateEnhancedNote(noteId);
      return "generated";
    } catch (error) {
      deps.reportFailure(error);
      return "applied";
    }
  }

  /** The picker's choice of language: kept on the note, which shows its output in that language, written anew when there is none. */
  async function chooseOutputLanguage(noteId: string, code: string): Promise<void> {
    notes.getState().updateNote(noteId, { enhancedOutputLanguage: code });
    const note = noteById(noteId);
    if (note && generatable(note) && hasAnyContent(note)) await reported(showOrRegenerate(noteId).then(() => {}));
  }

  /**
   * Run while the enhanced view shows a note: content without a language adopts its template's
   * stored one; content in another language than the note's is written again, once per note,
   * template and language (a failure allows another attempt).
   */
  async function followOutputLanguage(noteId: string): Promise<void> {
    const note = noteById(noteId);
    if (!note || note.status === "processing" || note.status === "capturing" || lookingUp.has(noteId)) return;
    if (isNoteRecording(capture.getState(), noteId) || !hasGeneratedContent(note)) return;
    const templateId = deps.template(note.appliedTemplateId).id;
    const storedLanguage = note.templateOutputs?.[templateId]?.language;
    if (!note.enhancedOutputLanguage && storedLanguage) {
      notes.getState().updateNote(noteId, { enhancedOutputLanguage: storedLanguage });
      return;
    }
    const language = deps.outputLanguage(note);
    if (!storedLanguage || sameLanguage(storedLanguage, language) || !generatable(note)) return;
    const attempt = `${noteId}|${templateId}|${language.toLowerCase()}`;
    if (languageAttempts.has(attempt)) return;
    languageAttempts.add(attempt);
    try {
      await showOrRegenerate(noteId);
    } catch (error) {
      languageAttempts.delete(attempt);
      deps.reportFailure(error);
    }
  }

  /** A shown note with generated content but no record of its source gets one. */
  function noteShown(noteId: string): void {
    const note = noteById(noteId);
    const recorded = note && withEnhancementSource(note);
    if (note && recorded && recorded !== note)
      notes.getState().updateNote(noteId, { enhancementSource: recorded.enhancementSource });
  }

  return {
    noteShown,
    regenerateEnhancedNote,
    finishAndEnhance,
    pressEnhancedButton,
    applyTemplate,
    chooseOutputLanguage,
    followOutputLanguage,
  };
}

export type NoteGeneration = ReturnType<typeof createNoteGeneration>;
