// The transcript panel's lines: one bubble per line, the user's own and the others' in two
// colours, unfinished lines in italics. The list is virtualised, so a long meeting costs no more
// to append to or scroll than a short one, and it follows the end whenever a line is added or
// the last line's text changes.
import { useVirtualizer } from "@tanstack/react-virtual";
import { useEffect, useRef } from "react";
import type { TranscriptSegment } from "../../transcription/transcriptSegment";
import { supplementaryText } from "../../strings/supplementaryTexts";
import { isSelfLine } from "../captureViewState";

const ESTIMATED_LINE_PX = 64;

function Bubble({ line }: { line: TranscriptSegment }) {
  const self = isSelfLine(line);
  return (
    <div
      className={`capture-line ${self ? "capture-line-self" : "capture-line-others"}${line.isFinal ? "" : " capture-line-unfinished"}`}
      data-testid="transcript-line"
      data-self={self}
      data-final={line.isFinal}
    >
      <span className="capture-line-speaker">{supplementaryText(self ? "speakerSelf" : "speakerOthers")}</span>
      <p className="capture-line-text">{line.text}</p>
    </div>
  );
}

export function TranscriptLines({ lines, label }: { lines: readonly TranscriptSegment[]; label: string }) {
  const scroller = useRef<HTMLDivElement>(null);
  // The virtualiser re-renders this component itself; nothing here is memoised across renders.
  // eslint-disable-next-line react-hooks/incompatible-library
  const virtualizer = useVirtualizer({
    count: lines.length,
    getScrollElement: () => scroller.current,
    estimateSize: () => ESTIMATED_LINE_PX,
    getItemKey: (index) => lines[index].id,
    overscan: 6,
  });
  const lastText = lines.at(-1)?.text;
  useEffect(() => {
    if (lines.length > 0) virtualizer.scrollToIndex(lines.length - 1, { align: "end" });
  }, [virtualizer, lines.length, lastText]);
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
            <Bubble line={lines[item.index]} />
          </div>
        ))}
      </div>
    </div>
  );
}
