// The handle at the top of the transcript panel: dragging it up makes the panel taller, within
// the panel's limits for the window's height.
import { useRef, type PointerEvent } from "react";
import { useUi } from "../../window/hooks";
import { uiStore } from "../../window/uiStore";
import { t } from "../../strings/i18n";
import { draggedPanelHeight } from "../captureViewState";

interface DragStart {
  pointerId: number;
  y: number;
  height: number;
}

function windowHeight(): number | null {
  return typeof window === "undefined" || !(window.innerHeight > 0) ? null : window.innerHeight;
}

export function PanelResizeHandle() {
  const height = useUi((state) => state.transcriptPanelHeightPx);
  const start = useRef<DragStart | null>(null);
  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    start.current = { pointerId: event.pointerId, y: event.clientY, height };
    event.currentTarget.setPointerCapture?.(event.pointerId);
  };
  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    const from = start.current;
    if (!from || from.pointerId !== event.pointerId) return;
    uiStore
      .getState()
      .setTranscriptPanelHeightPx(draggedPanelHeight(from.height, from.y, event.clientY, windowHeight()));
  };
  const onPointerEnd = () => {
    start.current = null;
  };
  const label = t("capture.resizeTranscriptPanel");
  return (
    <div
      className="capture-panel-handle"
      role="separator"
      aria-orientation="horizontal"
      aria-label={label}
      aria-valuenow={height}
      title={label}
      data-testid="transcript-resize"
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerEnd}
      onPointerCancel={onPointerEnd}
    >
      <span className="capture-panel-grip" />
    </div>
  );
}
