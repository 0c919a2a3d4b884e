// The transcript panel: a sheet over the lower part of the note with the resize handle, the
// header, the audio-problem card, the connection banner, the note's lines (searchable, each
// with its play control when its audio is on this device), the player and the footer. A sent note's transcript is read-only. A click outside the sheet closes it.
import { useCallback, useEffect, useRef, useState } from "react";
import type { Note } from "../../notes/noteTypes";
import type { TranscriptSegment } from "../../transcription/transcriptSegment";
import { useLocale, useNotes, useUi } from "../../window/hooks";
import { useCapture } from "../useCapture";
import { uiStore } from "../../window/uiStore";
import { clientPlatform } from "../../common/clientPlatform";
import { useHeldWhileHidden } from "../../common/useHeldWhileHidden";
import { t } from "../../strings/i18n";
import { supplementaryText } from "../../strings/supplementaryTexts";
import {
  connectionBannerText,
  focusedLineIndex,
  noteCapture,
  searchLines,
  systemAudioNotReady,
} from "../captureViewState";
import { AudioProblemCard } from "./AudioProblemCard";
import { Spinner } from "./Spinner";
import { TranscriptEmpty } from "./TranscriptEmpty";
import { TranscriptLines } from "./TranscriptLines";
import { TranscriptPanelFooter } from "./TranscriptPanelFooter";
import { TranscriptPanelHeader } from "./TranscriptPanelHeader";
import { PanelResizeHandle } from "./PanelResizeHandle";
import { useOutsidePointer } from "../../window/useOutsidePointer";
import { startPanelPlayback } from "../playbackGuard";
import { PlaybackOffNotice } from "./PlaybackOffNotice";
import { PlayerBar } from "./PlayerBar";
import { PlayFromLineButton } from "./PlayFromLineButton";
import { usePlayer } from "../usePlayer";
import { windowPlayer } from "../windowPlayer";
import { captureStore } from "../captureState";

/**
 * Presses in dialogs, menus and toasts over the page belong to them, not to the page behind the
 * sheet; presses on the title bar (dragging, maximising, restoring the window) to the window.
 */
const OVERLAYS = "[role=dialog], [role=alertdialog], [data-testid=toast], [data-testid=title-bar]";

function systemAudioInactiveText(): string {
  return clientPlatform() === "linux"
    ? supplementaryText("systemAudioInactiveLinux")
    : t("capture.systemAudioInactive");
}

export function TranscriptPanel({ note }: { note: Note }) {
  useLocale();
  const sheet = useRef<HTMLElement>(null);
  const [query, setQuery] = useState("");
  useOutsidePointer(sheet, true, () => uiStore.getState().setTranscriptExpanded(false), OVERLAYS);
  const height = useUi((state) => state.transcriptPanelHeightPx);
  const status = useCapture((state) => state.status);
  const activeNoteId = useCapture((state) => state.activeNoteId);
  const transcriptStatus = useCapture((state) => state.transcriptStatus);
  const captureError = useCapture((state) => (state.activeNoteId === note.id ? state.captureError : null));
  const systemAudioActive = useCapture((state) => state.systemAudioActive);
  const captureMessage = useCapture((state) => state.captureMessage);
  const captureSystemAudio = useNotes((state) => state.settings.captureSystemAudio);
  const capture = noteCapture({ status, activeNoteId }, note.id);
  const problem =
    captureError ??
    (systemAudioNotReady({ status, systemAudioActive, captureMessage }, capture, captureSystemAudio)
      ? systemAudioInactiveText()
      : null);
  const banner = connectionBannerText(transcriptStatus, capture.visual === "live");
  // A hidden window's panel keeps the lines it showed: a line arriving renders and lays out
  // nothing there.
  const shownNote = useHeldWhileHidden(note);
  const shown = searchLines(shownNote.transcript, query);
  const lineAction = useCallback(
    (line: TranscriptSegment) => <PlayFromLineButton note={shownNote} line={line} />,
    [shownNote],
  );
  const focus = useUi((state) => state.transcriptFocus);
  const foundIndex = focusedLineIndex(shown, focus);
  const sent = note.status === "sent";
  const heardLineId = usePlayer((state) => (state.session?.noteId === note.id ? state.session.heardLineId : null));
  useEffect(() => startPanelPlayback(captureStore, windowPlayer()), [note.id]);
  return (
    <section
      ref={sheet}
      className="capture-panel"
      style={{ height: `${height}px` }}
      aria-label={t("capture.openTranscript")}
      data-testid="transcript-panel"
    >
      <PanelResizeHandle />
      <TranscriptPanelHeader query={query} onQuery={setQuery} problem={problem} lines={note.transcript} />
      <AudioProblemCard noteId={note.id} />
      {banner !== null && (
        <p className="capture-connection" role="status" data-testid="transcript-connection">
          <Spinner />
          {banner}
        </p>
      )}
      <div className="capture-panel-body">
        {shownNote.transcript.length === 0 ? (
          <TranscriptEmpty capture={capture} />
        ) : shown.length === 0 ? (
          <p className="capture-empty" data-testid="transcript-no-matches">
            {t("capture.noMatches")}
          </p>
        ) : (
          <TranscriptLines
            lines={shown}
            label={t("capture.openTranscript")}
            foundIndex={foundIndex}
            heardLineId={heardLineId}
            lineAction={lineAction}
          />
        )}
      </div>
      <PlayerBar noteId={note.id} />
      <PlaybackOffNotice sessions={note.captureSessions} />
      {sent ? (
        <p className="capture-read-only" data-testid="transcript-read-only">
          {t("capture.readOnlySent")}
        </p>
      ) : (
        <TranscriptPanelFooter note={note} />
      )}
    </section>
  );
}
