// Where the note screen goes: for now it shows which note is open with its template picker and
// capture bar, and a spinner while that note is being sent.
import { useEffect, useMemo } from "react";
import { CaptureBar } from "../../audio/components/CaptureBar";
import { useCaptureActions } from "../../capture/CaptureActionsContext";
import { bannerCapture } from "../../capture/bannerCapture";
import { CaptureViews } from "../../capture/components/CaptureViews";
import type { Note } from "../../notes/noteTypes";
import { TemplatePicker } from "../../templates/components/TemplatePicker";
import { useCapture, useUi } from "../hooks";

export function NoteScreenPlaceholder({ note }: { note: Note }) {
  const sending = useUi((state) => state.sendingNoteId === note.id);
  const actions = useCaptureActions();
  const status = useCapture((state) => state.status);
  const captureError = useCapture((state) => state.captureError);
  const capture = useMemo(() => bannerCapture({ status, captureError }), [status, captureError]);
  useEffect(() => void actions.syncForNote(note.id), [actions, note.id]);
  return (
    <main className="ui-page-main" data-testid="note-screen" data-note-id={note.id} aria-busy={sending}>
      <div className="ui-content">
        <h1 className="ui-input-title shell-note-title">{note.title}</h1>
        <TemplatePicker note={note} />
        <CaptureBar capture={capture} restartCapture={actions.startCaptureForNote} />
        {sending && <span className="shell-spinner" role="status" data-testid="note-sending" />}
      </div>
      <CaptureViews note={note} />
    </main>
  );
}
