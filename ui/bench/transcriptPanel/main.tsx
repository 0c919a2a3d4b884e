// The transcript panel alone, for bench/capture_views: the real panel over the real stores, with
// `window.transcriptPanelBench` to seed a recording note with N lines and to add a final line.
import { createRoot } from "react-dom/client";
import { CaptureActionsContext, type CaptureActions } from "../../capture/CaptureActionsContext";
import { captureStore } from "../../capture/captureState";
import { CaptureViews } from "../../capture/components/CaptureViews";
import { notesStore } from "../../notes/notesStore";
import type { Note, TranscriptSegment } from "../../notes/noteTypes";
import { useNotes } from "../../window/hooks";
import { uiStore } from "../../window/uiStore";
import "../../style/index.css";
import "../../capture/components/capture.css";

const NOTE_ID = "note_bench";
const WORDS = "budget review roadmap hiring launch customer design release testing metrics".split(" ");

let made = 0;
function benchLine(): TranscriptSegment {
  made += 1;
  const words = Array.from({ length: 6 + (made % 17) }, (_, index) => WORDS[(made * 7 + index) % WORDS.length]);
  return {
    id: `seg_bench_${made}`,
    startTime: made,
    recordedAt: new Date(made * 1000).toISOString(),
    source: made % 3 === 0 ? "system" : "microphone",
    speaker: made % 3 === 0 ? "Others" : "You",
    text: words.join(" "),
    isFinal: true,
  };
}

const idle = () => Promise.resolve();
const actions: CaptureActions = {
  startCapture: idle,
  pauseCapture: idle,
  resumeCapture: idle,
  startCaptureForNote: idle,
  stopCapture: idle,
  enableSystemAudio: idle,
  disableSystemAudio: idle,
  applyTranscriptLanguageChange: idle,
  reset: idle,
  syncForNote: idle,
};

function BenchNote() {
  const note = useNotes((state) => state.notes[0]);
  return note ? <CaptureViews note={note} /> : null;
}

declare global {
  interface Window {
    transcriptPanelBench: { seed(lines: number): void; append(): void };
  }
}

window.transcriptPanelBench = {
  seed(lines) {
    const note: Note = {
      id: NOTE_ID,
      title: "Bench meeting",
      createdAt: new Date(0).toISOString(),
      updatedAt: new Date(0).toISOString(),
      status: "capturing",
      myNotes: "",
      transcript: Array.from({ length: lines }, benchLine),
      appliedTemplateId: "general",
    };
    notesStore.setState({ notes: [note], activeNoteId: NOTE_ID, hydrated: true });
    captureStore.setState({ status: "capturing", activeNoteId: NOTE_ID, micLevel: 0.5, systemAudioActive: true });
    uiStore.setState({ transcriptExpanded: true, transcriptPanelHeightPx: 560 });
  },
  append() {
    const note = notesStore.getState().notes[0];
    notesStore.setState({ notes: [{ ...note, transcript: [...note.transcript, benchLine()] }] });
  },
};

createRoot(document.getElementById("root")!).render(
  <CaptureActionsContext.Provider value={actions}>
    <BenchNote />
  </CaptureActionsContext.Provider>,
);
