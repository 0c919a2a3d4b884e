// The transcript panel's lines: one bubble per line, the user's own and the others' in two
// colours, unfinished lines in italics. The list is virtualised, so a long meeting costs no more
// to append to or scroll than a short one, and it follows the end whenever a line is added or
// the last line's text changes — unless the panel was opened at a line (a search result), which
// it then shows in the middle, marked, until the panel closes. While the note's audio plays, the
// line being heard is marked and kept in view.
import { useVirtualizer } from "@tanstack/react-virtual";
import { useCallback, useEffect, useRef, type ReactNode } from "react";
import type { TranscriptSegment } from "../../transcription/transcriptSegment";
import { supplementaryText } from "../../strings/supplementaryTexts";
import { isSelfLine } from "../captureViewState";

// A bubble's height before it is measured, from its text: the speaker row, the padding and one
// text row per bubble-width of characters. Close estimates keep the list from shifting while
// lines scroll into view for the first time.
const BUBBLE_FRAME_PX = 40;
const TEXT_ROW_PX = 19;
const AVERAGE_CHARACTER_PX = 7;
const BUBBLE_WIDTH_SHARE = 0.85;
const BUBBLE_PADDING_PX = 20;

function estimatedHeight(text: string, listWidth: number): number {
  const perRow = Math.max(8, Math.floor((listWidth * BUBBLE_WIDTH_SHARE - BUBBLE_PADDING_PX) / AVERAGE_CHARACTER_PX));
  return BUBBLE_FRAME_PX + TEXT_ROW_PX * Math.max(1, Math.ceil(text.length / perRow));
}

interface BubbleProps {
  line: TranscriptSegment;
  found: boolean;
  heard: boolean;
  action: ReactNode;
}

function Bubble({ line, found, heard, action }: BubbleProps) {
  const self = isSelfLine(line);
  return (
    <div
      className={`capture-line ${self ? "capture-line-self" : "capture-line-others"}${line.isFinal ? "" : " capture-line-unfinished"}${found ? " capture-line-found" : ""}${heard ? " capture-line-heard" : ""}`}
      data-testid="transcript-line"
      data-line-id={line.id}
      data-self={self}
      data-final={line.isFinal}
      data-found={found || undefined}
      data-heard={heard || undefined}
      aria-current={heard || undefined}
    >
      <span className="capture-line-head">
        <span className="capture-line-speaker">{supplementaryText(self ? "speakerSelf" : "speakerOthers")}</span>
        {action}
      </span>
      <p className="capture-line-text">{line.text}</p>
    </div>
  );
}

export interface TranscriptLinesProps {
  lines: readonly TranscriptSegment[];
  label: string;
  /** The index in `lines` of the line to show and mark, or -1. */
  foundIndex?: number;
  /** The line being heard while the note's audio plays. */
  heardLineId?: string | null;
  /** A control shown beside a line's speaker. */
  lineAction?: (line: TranscriptSegment) => ReactNode;
}

export function TranscriptLines({
  lines,
  label,
  foundIndex = -1,
  heardLineId = null,
  lineAction,
}: TranscriptLinesProps) {
  const scroller = useRef<HTMLDivElement>(null);
  // The virtualiser lays out every line again whenever this function changes: keep it while the
  // lines stay the same, so that scrolling costs the same however long the transcript is.
  const getItemKey = useCallback((index: number) => lines[index].id, [lines]);
  // The virtualiser re-renders this component itself; nothing here is memoised across renders.
  // eslint-disable-next-line react-hooks/incompatible-library
  const virtualizer = useVirtualizer({
    count: lines.length,
    getScrollElement: () => scroller.current,
    estimateSize: (index) => estimatedHeight(lines[index].text, scroller.current?.clientWidth ?? 360),
    getItemKey,
    overscan: 6,
  });
  const lastText = lines.at(-1)?.text;
  const heardIndex = heardLineId === null ? -1 : lines.findIndex((line) => line.id === heardLineId);
  useEffect(() => {
    if (foundIndex >= 0) virtualizer.scrollToIndex(foundIndex, { align: "center" });
    else if (heardIndex >= 0) virtualizer.scrollToIndex(heardIndex, { align: "auto" });
    else if (lines.length > 0) virtualizer.scrollToIndex(lines.length - 1, { align: "end" });
  }, [virtualizer, lines.length, lastText, foundIndex, heardIndex]);
  return (
    <div
      ref={scroller}
      className="capture-lines"
      role="log"
      aria-label={label}
      tabIndex={0}
      data-testid="transcript-lines"
      data-count={lines.length}
    >
      <div className="capture-lines-track" style={{ height: `${virtualizer.getTotalSize()}px` }}>
        {virtualizer.getVirtualItems().map((item) => (
          <div
            key={item.key}
            ref={virtualizer.measureElement}
            data-index={item.index}
            className="capture-lines-row"
            style={{ transform: `translateY(${item.start}px)` }}
          >
            <Bubble
              line={lines[item.index]}
              found={item.index === foundIndex}
              heard={item.index === heardIndex}
              action={lineAction?.(lines[item.index])}
            />
          </div>
        ))}
      </div>
    </div>
  );
}
