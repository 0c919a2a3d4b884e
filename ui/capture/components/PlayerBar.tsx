// The small player over the transcript panel's footer while a line of this note plays: back and
// forward 10 seconds, play/pause, the position in the meeting's audio and a close button, with
// what went wrong when the audio is damaged or gone.
import type { ReactNode } from "react";
import { PauseIcon, PlayIcon } from "./captureIcons";
import { clockTime } from "../../common/clockTime";
import { supplementaryText, type SupplementaryKey } from "../../strings/supplementaryTexts";
import { CloseIcon } from "../../window/components/icons";
import { SKIP_MS, type PlayerSession } from "../../playback/linePlayer";
import { SkipBackIcon, SkipForwardIcon } from "./playerIcons";
import { usePlayer } from "../usePlayer";
import { windowPlayer } from "../windowPlayer";

function noticeKey(session: PlayerSession): SupplementaryKey | null {
  if (session.failure === "missing") return "playerMissing";
  if (session.failure === "unreadable") return "playerUnreadable";
  if (session.damaged) return "playerDamaged";
  if (session.status === "loading") return "playerLoading";
  return null;
}

export function PlayerBar({ noteId }: { noteId: string }) {
  const session = usePlayer((state) => (state.session?.noteId === noteId ? state.session : null));
  if (!session) return null;
  const player = windowPlayer();
  const failed = session.status === "failed";
  const playing = session.status === "playing" || session.status === "loading";
  const toggleLabel = supplementaryText(playing ? "playerPause" : "playerPlay");
  const notice = noticeKey(session);
  const skip = (key: SupplementaryKey, testid: string, deltaMs: number, icon: ReactNode) => (
    <button
      type="button"
      className="capture-icon-button"
      aria-label={supplementaryText(key)}
      title={supplementaryText(key)}
      disabled={failed || session.totalMs === null}
      data-testid={testid}
      onClick={() => player.skip(deltaMs)}
    >
      {icon}
    </button>
  );
  return (
    <section
      className="playback-player"
      aria-label={supplementaryText("playerLabel")}
      data-testid="line-player"
      data-status={session.status}
    >
      <div className="playback-controls">
        {skip("playerBack", "player-back", -SKIP_MS, <SkipBackIcon />)}
        <button
          type="button"
          className="playback-toggle"
          aria-label={toggleLabel}
          title={toggleLabel}
          disabled={failed}
          data-testid="player-toggle"
          onClick={() => player.toggle()}
        >
          {playing ? <PauseIcon /> : <PlayIcon />}
        </button>
        {skip("playerForward", "player-forward", SKIP_MS, <SkipForwardIcon />)}
        <span className="playback-position" data-testid="player-position" data-position-ms={session.positionMs}>
          {supplementaryText("playerPosition", {
            elapsed: clockTime(session.positionMs / 1000),
            total: session.totalMs === null ? "–:––" : clockTime(session.totalMs / 1000),
          })}
        </span>
        <button
          type="button"
          className="capture-icon-button"
          aria-label={supplementaryText("playerClose")}
          title={supplementaryText("playerClose")}
          data-testid="player-close"
          onClick={() => player.stop()}
        >
          <CloseIcon />
        </button>
      </div>
      {notice !== null && (
        <p className="playback-notice" role="status" data-testid="player-notice">
          {supplementaryText(notice)}
        </p>
      )}
    </section>
  );
}
