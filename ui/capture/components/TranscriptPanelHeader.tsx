// The transcript panel's header: the search field, the error icon with its tooltip, and the
// audio settings, copy and minimise buttons.
import type { ReactNode } from "react";
import type { TranscriptSegment } from "../../transcription/transcriptSegment";
import { showToast } from "../../shell/toast";
import { uiStore } from "../../shell/uiStore";
import { t } from "../../strings/i18n";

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
      <svg
        width="16"
        height="16"
        viewBox="0 0 24 24"
        fill="none"
        stroke="currentColor"
        strokeWidth="1.75"
        strokeLinecap="round"
        strokeLinejoin="round"
        aria-hidden="true"
      >
        {children}
      </svg>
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
        <path d="M4 21v-7M4 10V3M12 21v-9M12 8V3M20 21v-5M20 12V3M1 14h6M9 8h6M17 16h6" />
      </HeaderButton>
      <HeaderButton
        label={t("capture.copyTranscript")}
        testid="transcript-copy"
        onClick={() => void copyTranscript(lines).catch(() => {})}
      >
        <rect x="9" y="9" width="12" height="12" rx="2" />
        <path d="M5 15H4a1 1 0 0 1-1-1V4a1 1 0 0 1 1-1h10a1 1 0 0 1 1 1v1" />
      </HeaderButton>
      <HeaderButton
        label={t("capture.minimizeTranscript")}
        testid="transcript-minimize"
        onClick={() => uiStore.getState().setTranscriptExpanded(false)}
      >
        <path d="M6 9l6 6 6-6" />
      </HeaderButton>
    </header>
  );
}
