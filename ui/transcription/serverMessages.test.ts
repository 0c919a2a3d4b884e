import { describe, expect, it } from "vitest";
import { parseServerMessage } from "./serverMessages";

const frame = (value: unknown) => JSON.stringify(value);

describe("reading a frame of the live transcript service", () => {
  it.each([
    ["a binary frame", new ArrayBuffer(4)],
    ["text that is not JSON", "meeting.started"],
    ["a JSON list", "[1]"],
    ["JSON null", "null"],
    ["an object whose type is not text", frame({ type: 5 })],
    ["an object without a type", frame({ meeting_id: "42" })],
    ["an unknown type", frame({ type: "meeting.paused", meeting_id: "42" })],
    ["a meeting.started without a meeting id", frame({ type: "meeting.started", resumed: true })],
    ["a meeting.started with a blank meeting id", frame({ type: "meeting.started", meeting_id: "  " })],
  ])("reads %s as nothing", (_case, data) => expect(parseServerMessage(data)).toBeNull());

  const answer = { type: "agent.answer", question: "Who?", answer: "Ana", qa_round_id: "q1", extra: 1 };
  const completed = { type: "meeting.completed", meeting_id: "42", summary: "done" };

  it.each([
    [
      { type: "meeting.started", meeting_id: 42, resumed: true, tracks: ["mic"] },
      { type: "meeting.started", meetingId: "42", resumed: true, tracks: ["mic"], nextSeq: {} },
    ],
    [
      { type: "meeting.started", meeting_id: " m-7 ", resumed: "true" },
      { type: "meeting.started", meetingId: "m-7", resumed: false, tracks: undefined, nextSeq: {} },
    ],
    [
      { type: "meeting.started", meeting_id: "9", resumed: true, next_seq: { mic: 12, system: 0, room: 3 } },
      { type: "meeting.started", meetingId: "9", resumed: true, tracks: undefined, nextSeq: { mic: 12, system: 0 } },
    ],
    [
      { type: "meeting.started", meeting_id: "9", resumed: true, next_seq: { mic: -1, system: 2.5 } },
      { type: "meeting.started", meetingId: "9", resumed: true, tracks: undefined, nextSeq: {} },
    ],
    [
      { type: "error", code: "quota_exceeded", message: "Quota exceeded" },
      { type: "error", code: "quota_exceeded", message: "Quota exceeded" },
    ],
    [
      { type: "error", code: 7 },
      { type: "error", code: "", message: "" },
    ],
    [
      {
        type: "transcript.partial",
        meeting_id: "42",
        track: "mic",
        text: "Good",
        speaker: "A",
        start_ms: 0,
        end_ms: 200,
      },
      {
        type: "transcript.partial",
        meetingId: "42",
        track: "mic",
        result: { isFinal: false, text: "Good", speaker: "A", start_ms: 0, end_ms: 200, segment_id: undefined },
      },
    ],
    [
      { type: "transcript.final", meeting_id: 42, track: "speaker", text: "Fine", segment_id: "s1" },
      {
        type: "transcript.final",
        meetingId: "42",
        track: "system",
        result: {
          isFinal: true,
          text: "Fine",
          speaker: undefined,
          start_ms: undefined,
          end_ms: undefined,
          segment_id: "s1",
        },
      },
    ],
    [
      { type: "meeting.events", meeting_id: "42", events: [{ event_id: "e1" }] },
      { type: "meeting.events", meetingId: "42", events: [{ event_id: "e1" }] },
    ],
    [
      { type: "meeting.events", meeting_id: "42", events: "none" },
      { type: "meeting.events", meetingId: "42", events: [] },
    ],
    [
      { type: "agent.thinking", meeting_id: "42", question: "Who?" },
      { type: "agent.thinking", meetingId: "42", question: "Who?" },
    ],
    [
      { type: "agent.thinking", meeting_id: "42" },
      { type: "agent.thinking", meetingId: "42", question: "" },
    ],
    [answer, { type: "agent.answer", answer }],
    [
      { type: "meeting.stopping", meeting_id: "42" },
      { type: "meeting.stopping", meetingId: "42" },
    ],
    [completed, { type: "meeting.completed", meetingId: "42", completed }],
  ])("reads %j", (value, parsed) => expect(parseServerMessage(frame(value))).toEqual(parsed));
});
