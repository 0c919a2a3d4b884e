// The audio-problem card of the note being captured: the audio banner over the capture state's
// source health, whose retry starts the note's capture again after a failed start.
import { useMemo } from "react";
import { AudioBanner } from "../../audio/components/AudioBanner";
import type { BannerCapture } from "../../audio/audioBanner";
import { windowBannerActions } from "../../audio/windowBannerActions";
import { useCapture } from "../../shell/hooks";
import { useCaptureActions } from "../CaptureActionsContext";
import { isNoteRecording } from "../captureState";

export function AudioProblemCard({ noteId }: { noteId: string }) {
  const actions = useCaptureActions();
  const health = useCapture((state) => state.audioHealth);
  const recording = useCapture((state) => isNoteRecording(state, noteId));
  const failed = useCapture((state) => state.activeNoteId === noteId && state.status === "error");
  const error = useCapture((state) => state.captureError);
  const capture: BannerCapture = recording
    ? { status: "capturing", error: null }
    : failed
      ? { status: "error", error }
      : { status: "idle", error: null };
  const { status } = capture;
  const bannerActions = useMemo(
    () =>
      windowBannerActions({
        capture: () => ({ status, error }),
        restartCapture: (id) => actions.startCapture(id),
      }),
    [status, error, actions],
  );
  if (capture.status === "idle") return null;
  return (
    <div className="capture-problem-card" data-testid="audio-problem-card">
      <AudioBanner capture={capture} actions={bannerActions} health={health} />
    </div>
  );
}
