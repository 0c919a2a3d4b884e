// The note screen: the note's title, its template and the switch between the user's notes and
// the enhanced note, the face chosen, the send button and the capture views.
import { useEffect } from "react";
import { useCaptureActions } from "../../capture/CaptureActionsContext";
import { CaptureViews } from "../../capture/components/CaptureViews";
import { noteGeneration } from "../../generation/generation";
import { ENHANCED_VIEW_MODE } from "../../generation/noteGeneration";
import { SendNoteButton } from "../../noteContent/SendNoteButton";
import type { Note } from "../../notes/noteTypes";
import { useLocale, useUi } from "../../window/hooks";
import { TemplatePicker } from "../../templates/components/TemplatePicker";
import { EnhancedView } from "./EnhancedView";
import { MyNotesEditor } from "./MyNotesEditor";
import { NoteTitleField } from "./NoteTitleField";
import { NoteViewSwitch } from "./NoteViewSwitch";

export function NoteScreen({ note }: { note: Note }) {
  useLocale();
  const sending = useUi((state) => state.sendingNoteId === note.id);
  const enhancedShown = useUi((state) => state.noteViewMode === ENHANCED_VIEW_MODE);
  const actions = useCaptureActions();
  useEffect(() => void actions.syncForNote(note.id), [actions, note.id]);
  useEffect(() => noteGeneration.noteShown(note.id), [note]);
  return (
    <main className="ui-page-main note-screen" data-testid="note-screen" data-note-id={note.id} aria-busy={sending}>
      <div className="ui-content">
        <SendNoteButton note={note} />
        <NoteTitleField note={note} />
        <div className="note-screen-bar">
          <TemplatePicker note={note} />
          <NoteViewSwitch note={note} />
        </div>
        {enhancedShown ? <EnhancedView note={note} /> : <MyNotesEditor note={note} />}
        {sending && <span className="shell-spinner" role="status" data-testid="note-sending" />}
        <CaptureViews note={note} />
      </div>
    </main>
  );
}
