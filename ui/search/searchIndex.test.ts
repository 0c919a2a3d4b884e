// The search over a small set of notes: which notes a query finds (English, Chinese, letter case,
// accents, prefixes while typing), in which order, with which snippet, and how the index follows
// notes as they change.
import { beforeEach, describe, expect, it } from "vitest";
import { line, note } from "../notes/notes.fixture";
import type { Note } from "../notes/noteTypes";
import { LINES_PER_CHUNK } from "./noteDocuments";
import { followNotes, indexMeetingDetail, indexNote } from "./noteIndexing";
import { COMPLETIONS, createSearchIndex, type IndexChange, type SearchIndex } from "./searchIndex";
import { noteTime, searchNotes } from "./searchResults";

const budget = note({
  id: "note_budget",
  title: "Budget review",
  createdAt: "2025-03-03T09:00:00.000Z",
  myNotes: "Ask finance about the café résumé",
  transcript: [line("we agreed on the budget"), line("the launch moves to friday", { id: "seg_launch" })],
});
const chinese = note({
  id: "note_zh",
  title: "产品周会",
  createdAt: "2025-03-02T09:00:00.000Z",
  transcript: [line("我们讨论了预算和发布日期", { id: "seg_zh" })],
});
const enhanced = note({
  id: "12345",
  title: "Kickoff",
  tandrelMeetingId: "12345",
  createdAt: "2025-03-01T09:00:00.000Z",
  myNotes: "typed by hand",
  enhancedNote: {
    summary: "The launch was planned",
    keyPoints: ["Naïve estimate of the schedule"],
    decisions: [],
    risks: [],
    openQuestions: [],
    actionItems: [{ id: "a", text: "Send the roadmap", status: "open" }],
  },
});
const NOTES = [budget, chinese, enhanced];

function indexOf(notes: readonly Note[], changes: IndexChange[] = []): SearchIndex {
  const index = createSearchIndex((change) => changes.push(change));
  notes.forEach((each) => indexNote(index, each));
  return index;
}

const byTime = new Map(NOTES.map((each) => [each.id, noteTime(each)]));
const found = (index: SearchIndex, query: string) =>
  index.search(query, (id) => byTime.get(id) ?? 0).map((hit) => [hit.noteId, hit.kind]);

describe("searching notes", () => {
  let index: SearchIndex;
  beforeEach(() => {
    index = indexOf(NOTES);
  });

  it.each([
    { query: "budget", hits: [["note_budget", "title"]] },
    { query: "BUDGET", hits: [["note_budget", "title"]] },
    { query: "friday", hits: [["note_budget", "transcript"]] },
    { query: "cafe resume", hits: [["note_budget", "notes"]] },
    { query: "naive", hits: [["12345", "enhanced"]] },
    { query: "roadmap", hits: [["12345", "enhanced"]] },
    { query: "hand", hits: [["12345", "notes"]] },
    { query: "预算", hits: [["note_zh", "transcript"]] },
    { query: "发布日期", hits: [["note_zh", "transcript"]] },
    { query: "周会", hits: [["note_zh", "title"]] },
    { query: "fri", hits: [["note_budget", "transcript"]] },
    { query: "预", hits: [["note_zh", "transcript"]] },
    { query: "launch friday", hits: [["note_budget", "transcript"]] },
    { query: "budget roadmap", hits: [] },
    { query: "f", hits: [] },
    { query: "   ", hits: [] },
    { query: "nothing", hits: [] },
  ])("'$query' finds $hits", ({ query, hits }) => {
    expect(found(index, query)).toEqual(hits);
  });

  it("ranks a title above a transcript, and equal matches by recency", () => {
    const older = note({
      id: "note_old",
      title: "Weekly",
      createdAt: "2025-01-01T00:00:00.000Z",
      myNotes: "launch plan",
    });
    const newer = { ...older, id: "note_new", createdAt: "2025-02-01T00:00:00.000Z" };
    const titled = note({ id: "note_titled", title: "Launch", createdAt: "2024-01-01T00:00:00.000Z" });
    const all = [older, newer, titled];
    const times = new Map(all.map((each) => [each.id, noteTime(each)]));
    const ranked = indexOf(all).search("launch", (id) => times.get(id) ?? 0);
    expect(ranked.map((hit) => hit.noteId)).toEqual(["note_titled", "note_new", "note_old"]);
  });

  it("lets a typed prefix stand for its most frequent completions only", () => {
    const rare = Array.from({ length: COMPLETIONS + 3 }, (_, i) =>
      note({ id: `note_rare${i}`, title: `pla${i}x once`, createdAt: "2025-01-01T00:00:00.000Z" }),
    );
    const often = note({ id: "note_often", title: "plan", myNotes: "plan plan plan plan" });
    const all = indexOf([...rare, often]);
    const hits = all.search("pla", () => 0).map((hit) => hit.noteId);
    expect(hits).toHaveLength(COMPLETIONS);
    expect(hits).toContain("note_often");
    expect(
      all.search("pla14", () => 0).map((hit) => hit.noteId),
      "typing on reaches the rare ones",
    ).toEqual(["note_rare14"]);
  });

  it("gives a result its best transcript line, with the matching words marked", async () => {
    const documents = new Map<string, import("./noteDocuments").SearchDocument>();
    const stored = createSearchIndex((change) => change.put.forEach((each) => documents.set(each.id, each)));
    NOTES.forEach((each) => indexNote(stored, each));
    const read = async (ids: readonly string[]) =>
      new Map(ids.flatMap((id) => (documents.has(id) ? [[id, documents.get(id)!]] : [])));
    const [english] = await searchNotes("Launch fri", stored, { read }, NOTES);
    expect(english.line).toEqual({ id: "seg_launch", text: "the launch moves to friday" });
    const { text, marks } = english.snippet;
    expect(marks.map(([start, end]) => text.slice(start, end))).toEqual(["launch", "friday"]);
    const [zh] = await searchNotes("预算", stored, { read }, NOTES);
    expect(zh.line?.id).toBe("seg_zh");
    expect(zh.snippet.marks.map(([start, end]) => zh.snippet.text.slice(start, end))).toEqual(["预算"]);
    expect(await searchNotes("budget", stored, { read }, [chinese]), "notes no longer shown are left out").toEqual([]);
  });
});

describe("following the notes", () => {
  it("finds a new transcript line at once and rewrites only the chunk it is in", () => {
    const changes: IndexChange[] = [];
    const lines = Array.from({ length: LINES_PER_CHUNK + 2 }, (_, i) => line(`line number ${i}`));
    const before = note({ id: "note_live", transcript: lines });
    const index = indexOf([before], changes);
    changes.length = 0;
    const after = { ...before, transcript: [...lines, line("the zeppelin lands")] };
    followNotes(index, [before], [after]);
    expect(found(index, "zeppelin")).toEqual([["note_live", "transcript"]]);
    expect(changes.flatMap((change) => change.put.map((each) => each.id))).toEqual(["note_live|transcript|1"]);
  });

  it("drops what a note no longer says and the notes that left", () => {
    const index = indexOf([budget, chinese]);
    const retitled = { ...budget, title: "Forecast", transcript: budget.transcript.slice(0, 1) };
    followNotes(index, [budget, chinese], [retitled]);
    expect(found(index, "budget")).toEqual([["note_budget", "transcript"]]);
    expect(found(index, "friday")).toEqual([]);
    expect(found(index, "预算")).toEqual([]);
  });

  it("keeps a listed meeting's read detail when the list brings its outline again", () => {
    const outline = note({ id: "777", title: "Roadmap", tandrelMeetingId: "777" });
    const index = indexOf([outline]);
    indexMeetingDetail(index, "777", { ...outline, myNotes: "own words", transcript: [line("the quarterly target")] });
    const relisted = { ...outline, title: "Roadmap 2" };
    followNotes(index, [outline], [relisted]);
    indexNote(index, relisted);
    expect(found(index, "quarterly")).toEqual([["777", "transcript"]]);
    expect(found(index, "own")).toEqual([["777", "notes"]]);
    expect(found(index, "roadmap")).toEqual([["777", "title"]]);
  });
});
