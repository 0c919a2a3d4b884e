// The record control: the waveform, which opens (or inside the panel closes) the transcript
// panel, and the primary button that records, pauses or resumes the note.
import { useCaptureActions } from "../CaptureActionsContext";
import { noteCapture, recordAction } from "../captureViewState";
import { useLocale, useUi } from "../../window/hooks";
import { useCapture } from "../useCapture";
import { uiStore } from "../../window/uiStore";
import { t } from "../../strings/i18n";
import { PauseIcon, PlayIcon } from "./captureIcons";
import { Spinner } from "./Spinner";
import { Waveform } from "./Waveform";

const BUTTON_LABELS = {
  live: "capture.pauseRecording",
  paused: "capture.resumeRecording",
  idle: "capture.startRecording",
} as const;

export interface RecordControlProps {
  noteId: string;
  /** Inside the panel the waveform closes it; elsewhere it opens it. */
  insidePanel?: boolean;
  /** Without it (a sent note) only the waveform shows. */
  recordable?: boolean;
}

export function RecordControl({ noteId, insidePanel = false, recordable = true }: RecordControlProps) {
  useLocale();
  const actions = useCaptureActions();
  const status = useCapture((state) => state.status);
  const activeNoteId = useCapture((state) => state.activeNoteId);
  const expanded = useUi((state) => state.transcriptExpanded);
  const capture = noteCapture({ status, activeNoteId }, noteId);
  const live = capture.visual === "live";

  const onPrimary = () => {
    const action = recordAction(capture);
    if (action === "pause") void actions.pauseCapture();
    else if (action === "resume") void actions.resumeCapture(noteId);
    else if (action === "record") void actions.startCaptureForNote(noteId);
  };
  const toggleLabel = insidePanel ? t("capture.minimizeTranscript") : t("capture.openTranscript");
  return (
    <div className="capture-record-control" data-testid="record-control" data-visual={capture.visual}>
      <button
        type="button"
        className="capture-wave-button"
        aria-label={toggleLabel}
        title={toggleLabel}
        aria-expanded={expanded}
        data-testid="record-control-wave"
        onClick={() => uiStore.getState().setTranscriptExpanded(!insidePanel)}
      >
        <Waveform live={live} />
      </button>
      {recordable && (
        <button
          type="button"
          className={`capture-primary capture-primary-${capture.visual}`}
          disabled={capture.busy}
          aria-busy={capture.busy}
          data-testid="record-control-primary"
          onClick={onPrimary}
        >
          {capture.busy ? <Spinner /> : capture.visual === "live" ? <PauseIcon /> : <PlayIcon />}
          <span>{capture.busy ? t("capture.pausingRecording") : t(BUTTON_LABELS[capture.visual])}</span>
        </button>
      )}
    </div>
  );
}
