// This window's note generation, wired to its stores, the service client and the template
// picker; and what it starts with the window: applying picked templates and the live insights.
import { captureStore } from "../capture/captureState";
import { failureNotice } from "../notes/failureNotice";
import { notesStore } from "../notes/notesStore";
import type { Note } from "../notes/noteTypes";
import { generateTemplateOutput, listTemplateOutputs } from "../service/outputsClient";
import { meetingServiceBase } from "../service/serviceBases";
import { isAuthExpired } from "../service/sessionExpiry";
import { getStoredSession } from "../service/storedSession";
import { showToast } from "../window/toast";
import { uiStore } from "../window/uiStore";
import { getLocale, t } from "../strings/i18n";
import { templatePicker } from "../templates/templates";
import { canGenerate } from "./generationState";
import { createGenerationView } from "./generationStore";
import { startLiveInsights } from "./liveInsightFeed";
import { createNoteGeneration } from "./noteGeneration";
import { noteMarkdown } from "./noteMarkdown";
import { noteOutputLanguage } from "./outputLanguages";

export const generationView = createGenerationView();

function environment() {
  return { serviceBase: meetingServiceBase(), token: getStoredSession()?.token ?? "" };
}

/** The note's output language in this window. */
export function outputLanguageOf(note: Note): string {
  return noteOutputLanguage(note, notesStore.getState().settings, getLocale());
}

export const noteGeneration = createNoteGeneration({
  notes: notesStore,
  ui: uiStore,
  capture: captureStore,
  view: generationView,
  client: { generate: generateTemplateOutput, listOutputs: listTemplateOutputs },
  template: (appliedTemplateId) => templatePicker.appliedTemplate(appliedTemplateId),
  environment,
  outputLanguage: outputLanguageOf,
  // An expired sign-in has already signed out with its own notice.
  reportFailure: (error) => {
    if (!isAuthExpired(error)) showToast(failureNotice(error, t("note.couldNotEnhance")));
  },
});

/** The Markdown of a note under its applied template, as copying and export use it. */
export function markdownOfNote(note: Note): string {
  return noteMarkdown(note, templatePicker.appliedTemplate(note.appliedTemplateId));
}

export function startNoteGeneration(): () => void {
  const stopApplying = templatePicker.handleApply((noteId, templateId) => {
    void noteGeneration.applyTemplate(noteId, templateId);
  });
  const stopInsights = startLiveInsights(notesStore, generationView);
  return () => {
    stopInsights();
    stopApplying();
  };
}

/** Whether the service can write this note's enhanced note in this window. */
export function canGenerateNote(note: Note): boolean {
  return canGenerate(note, environment());
}
