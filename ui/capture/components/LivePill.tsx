// The live pill of the main window: while a note records and another screen is shown, a dark
// pill with the waveform, the note's title (which opens the note) and a pause button.
import { useCaptureActions } from "../CaptureActionsContext";
import { isRecordingInProgress } from "../captureState";
import { useLocale, useNotes, useUi } from "../../window/hooks";
import { useCapture } from "../useCapture";
import { openNote } from "../../window/navigation";
import { t } from "../../strings/i18n";
import { PauseIcon } from "./captureIcons";
import { Spinner } from "./Spinner";
import { Waveform } from "./Waveform";

export function LivePill() {
  useLocale();
  const actions = useCaptureActions();
  const noteId = useCapture((state) =>
    state.activeNoteId !== null && isRecordingInProgress(state) ? state.activeNoteId : null,
  );
  const pausing = useCapture((state) => state.status === "pausing");
  const title = useNotes((state) => state.notes.find((note) => note.id === noteId)?.title ?? "");
  const onNoteScreen = useUi((state) => state.currentView === "note");
  const openedNoteId = useNotes((state) => state.activeNoteId);
  if (noteId === null || (onNoteScreen && openedNoteId === noteId)) return null;
  const openLabel = t("livePill.openNote");
  return (
    <div
      className="capture-live-pill"
      role="region"
      aria-label={openLabel}
      data-testid="live-pill"
      data-note-id={noteId}
    >
      <button
        type="button"
        className="capture-live-open"
        title={openLabel}
        data-testid="live-pill-open"
        onClick={() => void openNote(noteId)}
      >
        <Waveform live />
        <span className="capture-live-title">{title || openLabel}</span>
      </button>
      <button
        type="button"
        className="capture-live-pause"
        aria-label={pausing ? t("capture.pausingRecording") : t("capture.pauseRecording")}
        title={pausing ? t("capture.pausingRecording") : t("capture.pauseRecording")}
        disabled={pausing}
        data-testid="live-pill-pause"
        onClick={() => void actions.pauseCapture()}
      >
        {pausing ? <Spinner /> : <PauseIcon size={12} />}
      </button>
    </div>
  );
}
