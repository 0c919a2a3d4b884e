import { describe, expect, it } from "vitest";
import { isNoteRecording, isRecordingHeldBy, isRecordingInProgress, type CaptureStatus } from "./captureState";

describe("recording tests of the capture state", () => {
  const rows: [CaptureStatus, boolean, boolean][] = [
    // status, in progress, held (with an active note)
    ["idle", false, false],
    ["starting", true, true],
    ["capturing", true, true],
    ["pausing", true, true],
    ["paused", false, true],
    ["stopped", false, false],
    ["error", false, false],
  ];
  it.each(rows)("%s: in progress %s, held %s", (status, inProgress, held) => {
    expect(isRecordingInProgress({ status })).toBe(inProgress);
    expect(isRecordingHeldBy({ status, activeNoteId: "n1" })).toBe(held);
    expect(isRecordingHeldBy({ status, activeNoteId: null })).toBe(false);
    expect(isNoteRecording({ status, activeNoteId: "n1" }, "n1")).toBe(inProgress);
    expect(isNoteRecording({ status, activeNoteId: "n1" }, "n2")).toBe(false);
  });
});
