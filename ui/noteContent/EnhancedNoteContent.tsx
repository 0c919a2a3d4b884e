// The enhanced note on the note page: the editor while the note can be edited, otherwise the
// note read-only — its Markdown as one block, or its sections (with a notice while the note
// is being recorded).
import { useEffect, useRef, useState } from "react";
import { isNoteRecording } from "../capture/captureState";
import { useGenerationView } from "../generation/hooks";
import { notesStore } from "../notes/notesStore";
import type { Note } from "../notes/noteTypes";
import { updateTemplateOutput } from "../service/outputsClient";
import { useLocale } from "../window/hooks";
import { useCapture } from "../capture/useCapture";
import { showToast } from "../window/toast";
import { t } from "../strings/i18n";
import { ContentText } from "./ContentText";
import { EnhancedNoteEditor } from "./EnhancedNoteEditor";
import { EnhancedSections } from "./EnhancedSections";
import { startEnhancedSaving, type EnhancedSaving, type SaveStatus } from "./enhancedSaving";
import "./noteContent.css";

const NONE: readonly string[] = [];

const STATUS_KEYS: Record<SaveStatus, string> = {
  saved: "enhanced.saved",
  saving: "enhanced.saving",
  failed: "enhanced.saveFailed",
};

export interface EnhancedNoteContentProps {
  note: Note;
  /** The note's Markdown (the stored output's, else made from the template's sections). */
  markdown: string;
}

function EditingView({ note, markdown }: EnhancedNoteContentProps) {
  const [status, setStatus] = useState<SaveStatus>("saved");
  const [replacements, setReplacements] = useState(0);
  const known = useRef(markdown.trim());
  const saving = useRef<EnhancedSaving | null>(null);
  const noteId = note.id;

  useEffect(() => {
    const started = startEnhancedSaving({
      notes: notesStore,
      noteId,
      savedMarkdown: known.current,
      updateOutput: updateTemplateOutput,
      toast: (message) => showToast(message),
      onStatus: setStatus,
    });
    saving.current = started;
    return () => {
      saving.current = null;
      void started.stop();
    };
  }, [noteId]);

  // Content replaced from elsewhere (generated again, another template) reloads the editor.
  useEffect(() => {
    if (markdown.trim() === known.current) return;
    known.current = markdown.trim();
    saving.current?.replaced(markdown);
    setReplacements((count) => count + 1);
  }, [markdown]);

  return (
    <div className="note-content" data-testid="enhanced-editing">
      <EnhancedNoteEditor
        markdown={markdown}
        syncKey={`${noteId}:${replacements}`}
        onChange={(changed) => {
          known.current = changed.trim();
          saving.current?.change(changed);
        }}
        onBlur={() => void saving.current?.save()}
      />
      <p className="ui-micro note-content-status" role="status" data-testid="enhanced-save-status" data-status={status}>
        {t(STATUS_KEYS[status])}
      </p>
    </div>
  );
}

function ReadOnlyView({ note, markdown, recording }: { note: Note; markdown: string; recording: boolean }) {
  const generating = note.status === "processing" || note.enhanceStatus === "generating";
  const highlighted = useGenerationView((state) =>
    state.highlight?.noteId === note.id ? state.highlight.sections : NONE,
  );
  const sections = note.enhancedNote && (
    <EnhancedSections note={note.enhancedNote} generating={generating} highlighted={highlighted} />
  );
  return (
    <div className="note-content" data-testid="enhanced-read-only">
      {recording && <p className="ui-micro note-content-notice">{t("enhanced.editLockedWhileRecording")}</p>}
      {!recording && markdown.trim() ? <ContentText className="note-prose" text={markdown} /> : sections}
    </div>
  );
}

export function EnhancedNoteContent({ note, markdown }: EnhancedNoteContentProps) {
  useLocale();
  const recording = useCapture((state) => isNoteRecording(state, note.id));
  const editable =
    Boolean(note.enhancedNote) && note.status !== "processing" && note.status !== "capturing" && !recording;
  if (editable) return <EditingView key={note.id} note={note} markdown={markdown} />;
  return <ReadOnlyView note={note} markdown={markdown} recording={recording} />;
}
