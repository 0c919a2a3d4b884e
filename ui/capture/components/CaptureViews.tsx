// A note's capture views: the transcript panel while it is open, else the collapsed bar.
import type { Note } from "../../notes/noteTypes";
import { useUi } from "../../window/hooks";
import { TranscriptBar } from "./TranscriptBar";
import { TranscriptPanel } from "./TranscriptPanel";

export function CaptureViews({ note }: { note: Note }) {
  const expanded = useUi((state) => state.transcriptExpanded);
  return expanded ? <TranscriptPanel note={note} /> : <TranscriptBar note={note} />;
}
