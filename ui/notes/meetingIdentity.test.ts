import { describe, expect, it } from "vitest";
import { isBoundToMeeting, isLocalDraft, meetingIdOf, resumeIdOf } from "./meetingIdentity";
import type { NoteStatus } from "./noteTypes";

const UUID_V4 = "3f2b8c1e-9a4d-4f6b-a1c2-7d8e9f0a1b2c";

describe("a note's service meeting", () => {
  it.each([
    ["bound meeting, trimmed", { id: "note_1_abcde", tandrelMeetingId: " 42 " }, "42"],
    ["bound meeting wins over an all-digit id", { id: "17", tandrelMeetingId: "42" }, "42"],
    ["all-digit id without a bound meeting", { id: "17" }, "17"],
    ["blank bound meeting falls back to the id", { id: "17", tandrelMeetingId: "  " }, "17"],
    ["local id without a bound meeting", { id: "note_1_abcde" }, null],
    ["UUID id is not a meeting for updates", { id: UUID_V4 }, null],
  ])("meeting id: %s", (_case, note, expected) => {
    expect(meetingIdOf(note)).toBe(expected);
  });

  it.each([
    ["all-digit id", { id: "17", tandrelMeetingId: "42" }, "17"],
    ["UUID v4 id", { id: UUID_V4, tandrelMeetingId: "42" }, UUID_V4],
    [
      "UUID v1 id in upper case",
      { id: "3F2B8C1E-9A4D-1F6B-B1C2-7D8E9F0A1B2C" },
      "3F2B8C1E-9A4D-1F6B-B1C2-7D8E9F0A1B2C",
    ],
    ["UUID of version 6 is not one", { id: "3f2b8c1e-9a4d-6f6b-a1c2-7d8e9f0a1b2c", tandrelMeetingId: "42" }, "42"],
    ["UUID with variant digit c is not one", { id: "3f2b8c1e-9a4d-4f6b-c1c2-7d8e9f0a1b2c" }, null],
    ["local id with a bound meeting", { id: "note_1_abcde", tandrelMeetingId: "42" }, "42"],
    ["local id alone", { id: "note_1_abcde" }, null],
  ])("resume id: %s", (_case, note, expected) => {
    expect(resumeIdOf(note)).toBe(expected);
  });

  it.each([
    ["resumes that meeting", { id: "note_1_abcde", tandrelMeetingId: "42" }, true],
    ["resumes another meeting", { id: "note_1_abcde", tandrelMeetingId: "43" }, false],
    ["has no meeting yet", { id: "note_1_abcde" }, true],
    ["is itself another meeting", { id: "43" }, false],
  ])("a note bound to meeting 42: %s", (_case, note, expected) => {
    expect(isBoundToMeeting(note, "42")).toBe(expected);
  });

  it.each<[string, { id: string; status: NoteStatus; tandrelMeetingId?: string }, boolean]>([
    ["an unbound local note", { id: "note_1_abcde", status: "draft" }, true],
    ["a local note being recorded before its meeting starts", { id: "note_1_abcde", status: "capturing" }, true],
    ["a deleted local note", { id: "note_1_abcde", status: "deleted" }, false],
    ["a local note bound to a meeting", { id: "note_1_abcde", status: "paused", tandrelMeetingId: "42" }, false],
    ["a service note", { id: "42", status: "enhanced" }, false],
  ])("local draft: %s", (_case, note, expected) => {
    expect(isLocalDraft(note)).toBe(expected);
  });
});
