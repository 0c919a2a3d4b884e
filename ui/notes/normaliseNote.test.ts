import { describe, expect, it } from "vitest";
import { normaliseRestoredNote } from "./normaliseNote";
import { note } from "./notes.fixture";
import type { CaptureSession, EnhancedNote, Note } from "./noteTypes";

const now = new Date("2025-03-02T10:00:00.000Z");
const content: EnhancedNote = {
  summary: "Done",
  keyPoints: [],
  decisions: [],
  risks: [],
  openQuestions: [],
  actionItems: [],
};

function session(id: string, status: CaptureSession["status"], seconds: number): CaptureSession {
  return {
    id,
    noteId: "note_1_aaaaa",
    userId: "7",
    workspaceId: "7",
    status,
    startedAt: "2025-03-01T09:00:00.000Z",
    lastHeartbeatAt: "2025-03-01T09:05:00.000Z",
    captureActiveSeconds: seconds,
    metadata: { audioSources: ["microphone"] },
  };
}

describe("normalising a restored draft", () => {
  it.each<[string, Partial<Note>, Partial<Note> | null]>([
    ["a deleted draft is dropped", { status: "deleted" }, null],
    ["a draft left recording is paused", { status: "capturing" }, { status: "paused" }],
    [
      "a draft left generating with content is enhanced",
      { status: "processing", enhancedNote: content },
      { status: "enhanced" },
    ],
    ["a draft left generating without content is a draft again", { status: "processing" }, { status: "draft" }],
    ["a missing template becomes the default one", { appliedTemplateId: undefined }, { appliedTemplateId: "general" }],
    ["a chosen template stays", { appliedTemplateId: "stand_up" }, { appliedTemplateId: "stand_up" }],
    ["other states stay", { status: "sent" }, { status: "sent" }],
  ])("%s", (_case, fields, expected) => {
    const restored = normaliseRestoredNote(note({ id: "note_1_aaaaa", ...fields }), now);
    if (expected === null) expect(restored).toBeNull();
    else expect(restored).toMatchObject(expected);
  });

  it("settles sessions left active or paused as interrupted failures, keeping the recorded seconds", () => {
    const restored = normaliseRestoredNote(
      note({
        id: "note_1_aaaaa",
        captureSessions: [
          session("cs_a", "active", 42),
          session("cs_b", "paused", 7),
          session("cs_c", "completed", 60),
        ],
      }),
      now,
    );
    expect(
      restored?.captureSessions?.map((s) => [s.id, s.status, s.endReason, s.endedAt, s.captureActiveSeconds]),
    ).toEqual([
      ["cs_a", "failed", "interrupted", now.toISOString(), 42],
      ["cs_b", "failed", "interrupted", now.toISOString(), 7],
      ["cs_c", "completed", undefined, undefined, 60],
    ]);
  });

  it("gives a draft written without notes or transcript empty ones", () => {
    const written = { id: "note_1_aaaaa", title: "Old", createdAt: "x", updatedAt: "x", status: "draft" } as Note;
    expect(normaliseRestoredNote(written, now)).toMatchObject({ myNotes: "", transcript: [] });
  });
});
