// The switch between the user's notes and the enhanced note; the enhanced side is the single
// button that generates, updates or shows the enhanced note.
import { useCaptureActions } from "../../capture/CaptureActionsContext";
import { noteGeneration } from "../../generation/generation";
import { GENERATION_LABEL_KEYS, generationState } from "../../generation/generationState";
import { ENHANCED_VIEW_MODE, MY_NOTES_VIEW_MODE } from "../../generation/noteGeneration";
import type { Note } from "../../notes/noteTypes";
import { useUi } from "../../window/hooks";
import { uiStore } from "../../window/uiStore";
import { t } from "../../strings/i18n";

export function NoteViewSwitch({ note }: { note: Note }) {
  const capture = useCaptureActions();
  const mode = useUi((state) => state.noteViewMode);
  const state = generationState(note);
  return (
    <div className="note-screen-switch" role="group" data-testid="note-view-switch">
      <button
        type="button"
        className="note-screen-switch-button"
        aria-pressed={mode !== ENHANCED_VIEW_MODE}
        title={t("noteMode.humanNotesTooltip")}
        data-testid="note-view-my-notes"
        onClick={() => uiStore.getState().setNoteViewMode(MY_NOTES_VIEW_MODE)}
      >
        {t("noteMode.myNotes")}
      </button>
      <button
        type="button"
        className="note-screen-switch-button note-screen-enhance"
        aria-pressed={mode === ENHANCED_VIEW_MODE}
        disabled={state === "generating"}
        data-testid="enhanced-note-button"
        data-state={state}
        onClick={() => void noteGeneration.pressEnhancedButton(note.id, () => capture.stopCapture())}
      >
        {t(GENERATION_LABEL_KEYS[state])}
      </button>
    </div>
  );
}
