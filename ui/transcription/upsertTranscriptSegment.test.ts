import { describe, expect, it } from "vitest";
import type { TranscriptSegment } from "./transcriptSegment";
import { upsertTranscriptSegment } from "./upsertTranscriptSegment";

let clock = 0;
function line(id: string, text: string, fields: Partial<TranscriptSegment> = {}): TranscriptSegment {
  clock += 1;
  return {
    id,
    startTime: clock,
    recordedAt: new Date(Date.UTC(2025, 0, 1, 9, 0, clock)).toISOString(),
    source: "microphone",
    speaker: "You",
    text,
    isFinal: true,
    ...fields,
  };
}
const partial = (id: string, text: string, fields: Partial<TranscriptSegment> = {}) =>
  line(id, text, { isFinal: false, ...fields });
const fromSystem = { source: "system", speaker: "Others" } as const;

function run(...segments: TranscriptSegment[]): TranscriptSegment[] {
  return segments.reduce<TranscriptSegment[]>((t, s) => upsertTranscriptSegment(t, s), []);
}
const texts = (t: TranscriptSegment[]) => t.map((l) => [l.text, l.isFinal]);

describe("merging live segments into a transcript", () => {
  it("a partial line followed by a longer final on the same track leaves one final line", () => {
    const t = run(partial("seg_a", "we should ship"), line("seg_a", "We should ship the release on Friday."));
    expect(texts(t)).toEqual([["We should ship the release on Friday.", true]]);
  });

  it("a final with the service's own id replaces the partial line it settles", () => {
    const t = run(partial("seg_a", "we should ship the"), line("srv_1", "We should ship the release on Friday."));
    expect(t.map((l) => [l.id, l.text, l.isFinal])).toEqual([["srv_1", "We should ship the release on Friday.", true]]);
  });

  it("keeps the arrival time of a line that its own id updates", () => {
    const first = partial("seg_a", "we should ship");
    const t = run(first, line("seg_a", "We should ship the release on Friday."));
    expect(t[0].recordedAt).toBe(first.recordedAt);
  });

  it.each([
    ["the same words", "Let's review the quarterly numbers", "let's review the quarterly numbers.", true],
    ["part of the other track's line", "Let's review the quarterly numbers now", "review the quarterly numbers", true],
    ["a partial covering the other line", "review the numbers", "review the numbers again", true],
    ["part of an unfinished line", "Let's review the quarterly numbers now", "review the quarterly numbers", false],
    ["a partial covering an unfinished line", "review the numbers", "review the numbers again", false],
  ])("a microphone result that echoes the system line (%s) is dropped", (_name, system, mic, systemFinal) => {
    const before = run(line("sys_1", system, { ...fromSystem, isFinal: systemFinal }));
    const after = upsertTranscriptSegment(before, line("mic_1", mic));
    expect(after).toBe(before);
  });

  it("a microphone line that says something else next to a system line is kept", () => {
    const t = run(
      line("sys_1", "Let's review the quarterly numbers", fromSystem),
      line("mic_1", "I think we should hire first"),
    );
    expect(t.map((l) => l.source)).toEqual(["system", "microphone"]);
  });

  it("an older final line that is a longer rewrite of a new final gives way to it", () => {
    const t = run(
      line("seg_a", "We reviewed the budget today. Then we agreed to hire two engineers next month."),
      line("seg_b", "We agreed to hire two engineers next month."),
    );
    expect(t.map((l) => [l.id, l.text])).toEqual([["seg_b", "We agreed to hire two engineers next month."]]);
  });

  it("a longer rewrite further back than the last line is removed and the new line appended", () => {
    const t = run(
      line("seg_a", "We reviewed the budget today. Then we agreed to hire two engineers next month."),
      line("sys_1", "Sounds good to me", fromSystem),
      line("seg_b", "We agreed to hire two engineers next month."),
    );
    expect(t.map((l) => l.id)).toEqual(["sys_1", "seg_b"]);
  });

  it("an empty final with a line's id withdraws that line", () => {
    const t = run(
      line("seg_0", "Good morning everyone"),
      partial("seg_a", "so the first topic"),
      line("seg_a", "", { isFinal: true }),
    );
    expect(t.map((l) => l.id)).toEqual(["seg_0"]);
  });

  it("a filler final with its line's id removes an unfinished filler line and keeps anything else", () => {
    const shown = partial("seg_a", "so the first topic is");
    expect(upsertTranscriptSegment([shown], line("seg_a", "um"))).toEqual([shown]);
  });

  it("a partial of one short word is not shown, while the same word as a final is kept", () => {
    expect(run(partial("seg_a", "Budget"))).toEqual([]);
    expect(texts(run(line("seg_a", "Budget")))).toEqual([["Budget", true]]);
  });

  it("a filler final adds nothing", () => {
    const before = run(line("seg_0", "Good morning everyone"));
    expect(upsertTranscriptSegment(before, line("seg_1", "Uhh"))).toBe(before);
  });

  it("a newer partial of the same speech replaces an older unfinished line", () => {
    const t = run(partial("seg_a", "we will meet on"), partial("seg_b", "meet on Friday at ten"));
    expect(t.map((l) => [l.id, l.text])).toEqual([["seg_b", "meet on Friday at ten"]]);
  });

  it("a final that goes on from the last final line is joined into it", () => {
    const t = run(line("seg_a", "We will meet on"), line("seg_b", "on Friday at ten."));
    expect(t.map((l) => [l.id, l.text, l.isFinal])).toEqual([["seg_a", "We will meet on Friday at ten.", true]]);
  });

  it("a settled line stays settled when partials of the next utterance go on from it", () => {
    const t = run(
      line("seg_a", "Hello there"),
      partial("seg_b", "there we go"),
      partial("seg_b", "there we go again"),
      line("seg_b", "there we go again with the next topic"),
    );
    expect(texts(t)).toEqual([["Hello there we go again with the next topic", true]]);
  });

  it("a final settles the older unfinished line of its track even with a line in between", () => {
    const t = run(
      partial("seg_a", "the roadmap for next quarter", fromSystem),
      line("mic_1", "I have a question about hiring"),
      line("seg_x", "The roadmap for next quarter!", fromSystem),
    );
    expect(texts(t)).toEqual([
      ["I have a question about hiring", true],
      ["The roadmap for next quarter!", true],
    ]);
  });

  it("a new final covered by an older line of its track adds nothing", () => {
    const before = run(
      line("seg_a", "We need two more engineers on the platform team"),
      line("sys_1", "Agreed completely", fromSystem),
    );
    expect(upsertTranscriptSegment(before, line("seg_b", "two more engineers"))).toBe(before);
  });

  it("drops unfinished lines that became filler or too short, but never the line just written", () => {
    const stale = partial("seg_a", "hm");
    const t = upsertTranscriptSegment([stale], line("seg_b", "Completely different topic now"));
    expect(t.map((l) => l.id)).toEqual(["seg_b"]);
  });

  it("returns the same list when nothing changed", () => {
    const before = run(line("seg_a", "We should ship the release on Friday."));
    expect(upsertTranscriptSegment(before, { ...before[0] })).toBe(before);
  });
});

describe("merging a later stretch after lines of an earlier one", () => {
  const earlier = () => [line("old_1", "We agreed on the budget."), line("old_2", "the first item is the morning")];
  /** Merges `segments` as a stretch that began after `before`. */
  function resumed(before: TranscriptSegment[], ...segments: TranscriptSegment[]): TranscriptSegment[] {
    const settledThrough = before.at(-1)?.id;
    return segments.reduce<TranscriptSegment[]>((t, s) => upsertTranscriptSegment(t, s, settledThrough), before);
  }

  it.each([
    ["a partial going on from it", [partial("new_a", "morning everyone agreed")], ["morning everyone agreed", false]],
    [
      "a final going on from it",
      [line("new_a", "morning everyone agreed on nine")],
      ["morning everyone agreed on nine", true],
    ],
    [
      "a longer final that rewrites it",
      [line("new_a", "the first item is the morning everyone agreed on nine and the hiring plan waits")],
      ["the first item is the morning everyone agreed on nine and the hiring plan waits", true],
    ],
  ])("is never joined or rewritten by %s", (_, segments, added) => {
    const before = earlier();
    const t = resumed(before, ...segments);
    expect(t.slice(0, 2)).toEqual(before);
    expect(texts(t.slice(2))).toEqual([added]);
  });

  it("is not settled by a final of the later stretch, even while it is unfinished", () => {
    const before = [line("old_1", "We agreed on the budget."), partial("old_2", "the first item is the morning")];
    const t = resumed(before, line("new_a", "the first item is the morning schedule"));
    expect(texts(t)).toEqual([
      ["We agreed on the budget.", true],
      ["the first item is the morning", false],
      ["the first item is the morning schedule", true],
    ]);
  });

  it("drops the service's own final of the line it settled as a repeat", () => {
    const before = earlier();
    expect(resumed(before, line("srv_9", "The first item is the morning."))).toBe(before);
  });

  it("merges as usual among its own lines", () => {
    const t = resumed(earlier(), partial("new_a", "everyone agreed"), line("new_a", "everyone agreed on nine"));
    expect(texts(t).slice(2)).toEqual([["everyone agreed on nine", true]]);
  });
});

describe("merging into a long transcript", () => {
  const earlier = (count: number) =>
    Array.from({ length: count }, (_, i) =>
      line(`old_${i}`, `Earlier remark ${i} on topic ${"ABCDEFGHIJKLMNOPQRSTUVWXYZ"[i % 26]}`),
    );
  const from = (t: TranscriptSegment[], ...segments: TranscriptSegment[]) =>
    segments.reduce((lines, s) => upsertTranscriptSegment(lines, s), t);

  it.each<[string, () => TranscriptSegment[]]>([
    [
      "partials settled by a final",
      () => [partial("seg_a", "we should ship"), line("seg_a", "We should ship it Friday.")],
    ],
    [
      "a longer rewrite behind a system line",
      () => [
        line("seg_a", "We reviewed the budget today. Then we agreed to hire two engineers next month."),
        line("sys_1", "Sounds good to me", fromSystem),
        line("seg_b", "We agreed to hire two engineers next month."),
      ],
    ],
    [
      "a settled line continued by partials",
      () => [
        line("seg_a", "Hello there"),
        partial("seg_b", "there we go"),
        partial("seg_b", "there we go again"),
        line("seg_b", "there we go again with the next topic"),
      ],
    ],
    [
      "newer partials of one speech superseding older ones",
      () => [
        partial("seg_a", "we will meet on"),
        partial("seg_b", "meet on Friday at ten"),
        line("mic_2", "I have a question about hiring"),
        partial("seg_c", "meet on Friday at ten and then"),
      ],
    ],
  ])("%s merge behind many earlier lines as they do alone", (_name, segments) => {
    const alone = run(...segments());
    const before = earlier(40);
    const after = from(before, ...segments());
    expect(after.slice(0, 40)).toEqual(before);
    expect(texts(after.slice(40))).toEqual(texts(alone));
  });

  it.each([
    ["rewritten in place, keeping its arrival time", "A corrected earlier remark"],
    ["withdrawn by an empty final", ""],
  ])("a line far back that its own id updates after later appends is %s", (_name, text) => {
    const before = from(earlier(40), line("seg_new", "Something new at the end of the meeting"));
    const update = line("old_3", text);
    const expected = before.flatMap((l) =>
      l.id !== "old_3" ? [l] : text ? [{ ...update, recordedAt: l.recordedAt }] : [],
    );
    expect(upsertTranscriptSegment(before, update)).toEqual(expected);
  });

  it("a final still reaches the line before the unfinished lines it drops", () => {
    const tail = [
      line("seg_a", "We reviewed the budget today. Then we agreed to hire two engineers next month."),
      ...Array.from({ length: 6 }, (_, i) => partial(`seg_p${i}`, "we agreed to hire two engineers")),
    ];
    const final = line("seg_b", "We agreed to hire two engineers next month.");
    const after = upsertTranscriptSegment([...earlier(40), ...tail], final);
    expect(after.slice(40)).toEqual(upsertTranscriptSegment(tail, final));
    expect(after.slice(40)).toEqual([final]);
  });

  it("a throwaway line far back is still cleaned up by the next merge", () => {
    const lines = earlier(40);
    lines[2] = partial("old_2", "hm");
    const after = upsertTranscriptSegment(lines, line("seg_new", "Completely different topic now"));
    expect(after.map((l) => l.id)).toEqual([...lines.filter((l) => l.id !== "old_2").map((l) => l.id), "seg_new"]);
  });

  it("an id held twice updates its first line", () => {
    const lines = [line("dup", "First line with the id"), ...earlier(30), line("dup", "Second line with the id")];
    const after = upsertTranscriptSegment(lines, line("dup", "First line rewritten"));
    expect([after[0].text, after[31].text]).toEqual(["First line rewritten", "Second line with the id"]);
  });
});
