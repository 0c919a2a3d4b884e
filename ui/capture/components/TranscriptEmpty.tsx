// What the transcript panel shows before the note has a line: starting, listening, paused, or
// how to start.
import { useUi } from "../../window/hooks";
import { useCapture } from "../useCapture";
import { t } from "../../strings/i18n";
import type { NoteCapture } from "../captureViewState";
import { Spinner } from "./Spinner";

export function TranscriptEmpty({ capture }: { capture: NoteCapture }) {
  const starting = useCapture((state) => state.status === "starting");
  const transcriptStatus = useCapture((state) => state.transcriptStatus);
  const confirming = useUi((state) => state.confirmDialog !== null);
  const live = capture.visual === "live";
  const text = live
    ? (transcriptStatus ?? t("capture.startingTranscription"))
    : capture.visual === "paused"
      ? t("capture.recordingPaused")
      : t("capture.tapToStart");
  return (
    <p className="capture-empty" role="status" data-testid="transcript-empty">
      {live && starting && !confirming && <Spinner />}
      {text}
    </p>
  );
}
