// The audio-problem card of the note being captured: the audio banner over the capture state's
// source health, whose retry starts the note's capture again after a failed start.
import { useMemo } from "react";
import { AudioBanner } from "../../audio/components/AudioBanner";
import { windowBannerActions } from "../../audio/windowBannerActions";
import { useCapture } from "../useCapture";
import { useCaptureActions } from "../CaptureActionsContext";
import { bannerCapture } from "../bannerCapture";

export function AudioProblemCard({ noteId }: { noteId: string }) {
  const actions = useCaptureActions();
  const health = useCapture((state) => state.audioHealth);
  const status = useCapture((state) => (state.activeNoteId === noteId ? state.status : "idle"));
  const captureError = useCapture((state) => state.captureError);
  const capture = useMemo(() => bannerCapture({ status, captureError }), [status, captureError]);
  const bannerActions = useMemo(
    () => windowBannerActions({ capture: () => capture, restartCapture: (id) => actions.startCaptureForNote(id) }),
    [capture, actions],
  );
  if (capture.status === "idle") return null;
  return (
    <div className="capture-problem-card" data-testid="audio-problem-card">
      <AudioBanner capture={capture} actions={bannerActions} health={health} />
    </div>
  );
}
