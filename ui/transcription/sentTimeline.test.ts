// The bookkeeping of where sent samples were recorded: runs joined while they follow each other,
// samples dropped from the send buffer left out, and the lookup for a service time.
import { describe, expect, it } from "vitest";
import type { SentRun } from "../notes/noteTypes";
import { recordedSampleAt, TrackTimeline } from "./sentTimeline";

describe("a track timeline", () => {
  it("joins what follows on, leaves out what was held back or dropped, and starts afresh per numbering", () => {
    const timeline = new TrackTimeline();
    timeline.renumbered(new Date("2027-01-02T10:00:00Z"));
    timeline.recorded(100, true);
    timeline.recorded(50, false); // held back by the voice gate
    timeline.recorded(100, true);
    timeline.took(30, null); // dropped while connecting
    timeline.took(120, 0);
    timeline.took(50, 120);
    timeline.renumbered(new Date("2027-01-02T10:01:00Z"), 40);
    timeline.recorded(10, true);
    timeline.took(10, 0);
    expect(timeline.take()).toEqual([
      {
        startedAt: "2027-01-02T10:00:00.000Z",
        runs: [
          { sent: 0, recorded: 30, length: 70 },
          { sent: 70, recorded: 150, length: 100 },
        ],
      },
      // 250 recorded, 40 of them thrown away: the next sample is the 211th that is kept.
      { startedAt: "2027-01-02T10:01:00.000Z", runs: [{ sent: 0, recorded: 210, length: 10 }] },
    ]);
    expect(timeline.take()).toEqual([]);
  });

  it("counts the pre-roll sent with a block from where it was recorded", () => {
    const timeline = new TrackTimeline();
    timeline.renumbered(new Date("2027-01-02T10:00:00Z"));
    timeline.recorded(100, true);
    timeline.recorded(100, false);
    timeline.recorded(50, true, 30); // the newest 30 held-back samples go first
    timeline.took(180, 0);
    expect(timeline.take()[0].runs).toEqual([
      { sent: 0, recorded: 0, length: 100 },
      { sent: 100, recorded: 170, length: 80 },
    ]);
  });
});

describe("the recorded sample of a sent sample", () => {
  const runs: SentRun[] = [
    { sent: 0, recorded: 0, length: 100 },
    { sent: 200, recorded: 500, length: 100 },
  ];
  it.each([
    ["in the first run", 40, 40],
    ["at the start of a later run", 200, 500],
    ["inside a later run", 250, 550],
    ["in a gap (silence never recorded): the next recorded sample", 150, 500],
    ["after the last run: its end", 900, 600],
  ])("%s", (_, sent, recorded) => {
    expect(recordedSampleAt(runs, sent)).toBe(recorded);
  });

  it("is unknown without runs", () => {
    expect(recordedSampleAt([], 0)).toBeNull();
  });
});
