// The transcript panel's header: the search field, the error icon with its tooltip, and the
// audio settings, copy and minimise buttons.
import type { ReactNode } from "react";
import type { TranscriptSegment } from "../../transcription/transcriptSegment";
import { showToast } from "../../window/toast";
import { uiStore } from "../../window/uiStore";
import { t } from "../../strings/i18n";
import { ChevronDownIcon } from "../../window/components/icons";
import { CopyIcon, SettingsSlidersIcon } from "./captureIcons";

function HeaderButton({
  label,
  testid,
  onClick,
  children,
}: {
  label: string;
  testid: string;
  onClick(): void;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      className="capture-icon-button"
      aria-label={label}
      title={label}
      data-testid={testid}
      onClick={onClick}
    >
      {children}
    </button>
  );
}

async function copyTranscript(lines: readonly TranscriptSegment[]): Promise<void> {
  await navigator.clipboard.writeText(lines.map((line) => line.text).join(" "));
  showToast(t("capture.transcriptCopied"));
}

export interface TranscriptPanelHeaderProps {
  query: string;
  onQuery(query: string): void;
  /** What the error icon's tooltip says; no icon when null. */
  problem: string | null;
  lines: readonly TranscriptSegment[];
}

export function TranscriptPanelHeader({ query, onQuery, problem, lines }: TranscriptPanelHeaderProps) {
  const searchLabel = t("capture.searchTranscript");
  return (
    <header className="capture-panel-header">
      <input
        type="search"
        className="capture-search"
        placeholder={searchLabel}
        aria-label={searchLabel}
        value={query}
        onChange={(event) => onQuery(event.target.value)}
        data-testid="transcript-search"
      />
      {problem !== null && (
        <span className="capture-problem" tabIndex={0} role="img" aria-label={problem} data-testid="transcript-problem">
          !
          <span className="capture-problem-tooltip" role="tooltip" data-testid="transcript-problem-tooltip">
            {problem}
          </span>
        </span>
      )}
      <HeaderButton
        label={t("capture.audioSettings")}
        testid="transcript-audio-settings"
        onClick={() => uiStore.getState().setSettingsOpen(true)}
      >
        <SettingsSlidersIcon />
      </HeaderButton>
      <HeaderButton
        label={t("capture.copyTranscript")}
        testid="transcript-copy"
        onClick={() => void copyTranscript(lines).catch(() => {})}
      >
        <CopyIcon />
      </HeaderButton>
      <HeaderButton
        label={t("capture.minimizeTranscript")}
        testid="transcript-minimize"
        onClick={() => uiStore.getState().setTranscriptExpanded(false)}
      >
        <ChevronDownIcon />
      </HeaderButton>
    </header>
  );
}
