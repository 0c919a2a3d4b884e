// The enhanced face of a note: its output language, the live-intelligence hint while it holds
// the recording, and its content, or what stands instead while it is written or cannot be.
import { useEffect } from "react";
import { isRecordingHeldBy } from "../../capture/captureState";
import { canGenerateNote, markdownOfNote, noteGeneration, outputLanguageOf } from "../../generation/generation";
import { hasGeneratedContent } from "../../generation/generationState";
import { useGenerationView } from "../../generation/hooks";
import type { Note } from "../../notes/noteTypes";
import { useNotes } from "../../window/hooks";
import { useCapture } from "../../capture/useCapture";
import { t } from "../../strings/i18n";
import { EnhancedNoteContent } from "../../noteContent/EnhancedNoteContent";
import { OutputLanguagePicker } from "./OutputLanguagePicker";

function EnhancedBody({ note }: { note: Note }) {
  const enhancing = useGenerationView((state) => state.enhancingNoteIds.includes(note.id));
  if (enhancing || note.status === "processing") {
    return (
      <div className="note-screen-analyzing" role="status" data-testid="enhanced-analyzing">
        <span className="shell-spinner" aria-hidden="true" />
        <span>{t("enhanced.analyzing")}</span>
      </div>
    );
  }
  if (hasGeneratedContent(note)) return <EnhancedNoteContent note={note} markdown={markdownOfNote(note)} />;
  if (canGenerateNote(note)) {
    return (
      <p className="ui-body" data-testid="enhanced-placeholder">
        {t("enhanced.placeholder")}
      </p>
    );
  }
  return (
    <div className="note-screen-needs-recording" data-testid="enhanced-needs-recording">
      <h2 className="ui-subheading">{t("enhanced.needsRecordingTitle")}</h2>
      <p className="ui-body">{t("enhanced.needsRecording")}</p>
    </div>
  );
}

export function EnhancedView({ note }: { note: Note }) {
  const holdsRecording = useCapture((state) => isRecordingHeldBy(state) && state.activeNoteId === note.id);
  useNotes((state) => state.settings.enhancedNoteLanguage);
  const language = outputLanguageOf(note);
  useEffect(() => {
    void noteGeneration.followOutputLanguage(note.id);
  }, [note.id, note.status, note.appliedTemplateId, note.templateOutputs, language]);
  return (
    <section className="note-screen-enhanced" data-testid="enhanced-view" aria-label={t("noteMode.smartView")}>
      <div className="note-screen-enhanced-bar">
        <OutputLanguagePicker note={note} language={language} />
      </div>
      {holdsRecording && (
        <p className="ui-micro note-screen-live-hint" data-testid="enhanced-live-hint">
          {t("enhanced.liveIntelligenceHint")}
        </p>
      )}
      <EnhancedBody note={note} />
    </section>
  );
}
