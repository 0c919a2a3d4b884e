// The collapsed transcript bar at the bottom of a note: the audio-problem card above the record
// control and the disabled "Ask anything" field.
import type { Note } from "../../notes/noteTypes";
import { useLocale } from "../../window/hooks";
import { t } from "../../strings/i18n";
import { AudioProblemCard } from "./AudioProblemCard";
import { RecordControl } from "./RecordControl";

export function TranscriptBar({ note }: { note: Note }) {
  useLocale();
  const comingSoon = t("meetingCompanion.askComingSoon");
  return (
    <div className="capture-bar-dock" data-testid="transcript-bar">
      <AudioProblemCard noteId={note.id} />
      <div className="capture-bar-row">
        <RecordControl noteId={note.id} recordable={note.status !== "sent"} />
        <span className="capture-ask" title={comingSoon}>
          <input
            type="text"
            className="capture-ask-input"
            placeholder={t("meetingCompanion.askAnything")}
            aria-label={t("meetingCompanion.askAnything")}
            aria-description={comingSoon}
            disabled
            data-testid="ask-anything"
          />
        </span>
      </div>
    </div>
  );
}
