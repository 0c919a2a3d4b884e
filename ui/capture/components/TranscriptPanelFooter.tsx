// The transcript panel's footer: the record control (or "Enhancing…" while the note is being
// generated), the input and output device menus inside the desktop shell, and the
// transcription-language menu.
import { useEffect } from "react";
import { DevicePicker } from "../../audio/components/DevicePicker";
import { startCaptureDeviceRefresh } from "../../audio/captureDeviceCatalogue";
import { startRouterView } from "../../audio/routerView";
import { windowAudioRouter } from "../../audio/windowAudioRouter";
import type { Note } from "../../notes/noteTypes";
import { isInsideDesktopShell } from "../../platform/bridge";
import { t } from "../../strings/i18n";
import { RecordControl } from "./RecordControl";
import { Spinner } from "./Spinner";
import { TranscriptLanguageMenu } from "./TranscriptLanguageMenu";

export function TranscriptPanelFooter({ note }: { note: Note }) {
  const insideShell = isInsideDesktopShell();
  useEffect(() => (insideShell ? startCaptureDeviceRefresh() : undefined), [insideShell]);
  useEffect(() => (insideShell ? startRouterView(windowAudioRouter()) : undefined), [insideShell]);
  return (
    <footer className="capture-panel-footer" data-testid="transcript-footer">
      {note.status === "processing" ? (
        <span className="capture-enhancing" role="status" data-testid="transcript-enhancing">
          <Spinner />
          {t("capture.enhancing")}
        </span>
      ) : (
        <RecordControl noteId={note.id} insidePanel />
      )}
      <span className="capture-footer-menus">
        {insideShell && <DevicePicker direction="input" />}
        {insideShell && <DevicePicker direction="output" />}
        <TranscriptLanguageMenu />
      </span>
    </footer>
  );
}
