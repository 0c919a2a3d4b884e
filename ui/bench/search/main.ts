// The search bench page: 200 generated one-hour meetings (about two million transcript words,
// one line in ten Chinese) indexed as the window indexes notes, written to the browser database,
// loaded again as at a restart, and queried keystroke by keystroke. Driven by
// bench/search/index_figures.mjs through `window.searchBench`.
import type { Note, TranscriptSegment } from "../../notes/noteTypes";
import { indexNote } from "../../search/noteIndexing";
import { createSearchIndex, type SearchIndex } from "../../search/searchIndex";
import { searchNotes } from "../../search/searchResults";
import { openSearchStorage, type SearchStorage } from "../../search/searchStorage";

const SYLLABLES = [
  "ka",
  "lo",
  "mi",
  "ter",
  "sun",
  "vel",
  "dra",
  "po",
  "nix",
  "qua",
  "ren",
  "sol",
  "bri",
  "tam",
  "ox",
  "el",
];
const CHINESE = [
  "预算",
  "发布",
  "会议",
  "客户",
  "计划",
  "设计",
  "招聘",
  "季度",
  "风险",
  "目标",
  "产品",
  "市场",
  "团队",
  "进度",
];
const VOCABULARY_SIZE = 8000;
const WORDS_PER_LINE = 14;
const LINES_PER_MEETING = 715;

/** A small, repeatable random sequence. */
function random(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

const vocabulary = Array.from({ length: VOCABULARY_SIZE }, (_, i) => {
  let word = "";
  for (let n = i + 1; n > 0; n = Math.floor(n / SYLLABLES.length)) word += SYLLABLES[n % SYLLABLES.length];
  return word;
});

/** Word `rank` drawn by Zipf's law, as speech draws its words. */
function zipfWord(next: () => number): string {
  return vocabulary[Math.min(VOCABULARY_SIZE - 1, Math.floor(Math.exp(next() * Math.log(VOCABULARY_SIZE + 1)) - 1))];
}

function meeting(index: number): Note {
  const next = random(index + 1);
  const start = Date.UTC(2026, 0, 1) + index * 86_400_000;
  const transcript: TranscriptSegment[] = Array.from({ length: LINES_PER_MEETING }, (_, line) => {
    const chinese = line % 10 === 9;
    const words = Array.from({ length: WORDS_PER_LINE }, () =>
      chinese ? CHINESE[Math.floor(next() * CHINESE.length)] : zipfWord(next),
    );
    return {
      id: `seg_${index}_${line}`,
      startTime: line * 5,
      recordedAt: new Date(start + line * 5000).toISOString(),
      source: line % 2 === 0 ? "microphone" : "system",
      text: words.join(chinese ? "" : " "),
      isFinal: true,
    };
  });
  const iso = new Date(start).toISOString();
  return {
    id: `note_${index}`,
    title: `Meeting ${index} ${zipfWord(next)}`,
    createdAt: iso,
    updatedAt: iso,
    meetingDate: iso,
    status: "enhanced",
    myNotes: Array.from({ length: 60 }, () => zipfWord(next)).join(" "),
    transcript,
    appliedTemplateId: "general",
    ownerUserId: "bench",
  };
}

let notes: Note[] = [];
let index: SearchIndex | null = null;
let storage: SearchStorage | null = null;

async function timed(work: () => unknown): Promise<number> {
  const start = performance.now();
  await work();
  return performance.now() - start;
}

const bench = {
  /** Makes the meetings; returns how many transcript words they hold. */
  generate(meetings: number): number {
    notes = Array.from({ length: meetings }, (_, i) => meeting(i));
    return notes.reduce((sum, note) => sum + note.transcript.length * WORDS_PER_LINE, 0);
  },
  /** Indexes every meeting and writes the index to the database; build and write times in ms. */
  async build(): Promise<{ indexMs: number; writeMs: number; documents: number }> {
    storage = await openSearchStorage("bench");
    const opened = storage;
    const fresh = createSearchIndex((change) => opened.write(change));
    const indexMs = await timed(() => notes.forEach((note) => indexNote(fresh, note)));
    const writeMs = await timed(() => opened.flush());
    return { indexMs, writeMs, documents: fresh.documentCount() };
  },
  /** Drops everything the page holds but the database. */
  forget(): void {
    index = null;
    storage?.close();
    storage = null;
    notes = [];
  },
  /** Loads the index from the database, as at a restart; ms. */
  async load(): Promise<number> {
    return timed(async () => {
      storage = await openSearchStorage("bench");
      const stored = await storage.readAll();
      index = createSearchIndex();
      await index.load(stored);
    });
  },
  /** The note outlines the window's store would hold, for the results. */
  outlines(meetings: number): void {
    notes = Array.from({ length: meetings }, (_, i) => ({ ...meeting(i), transcript: [] }));
  },
  /** Types each query one character at a time; per keystroke the full search, snippets included, in ms. */
  async type(queries: string[]): Promise<number[]> {
    const times: number[] = [];
    for (const query of queries) {
      for (let end = 1; end <= query.length; end += 1) {
        const typed = query.slice(0, end);
        times.push(await timed(() => searchNotes(typed, index as SearchIndex, storage as SearchStorage, notes)));
      }
    }
    return times;
  },
  /** Per typed text: index search alone and the full search, ms. */
  async profile(queries: string[]): Promise<Array<[string, number, number]>> {
    const rows: Array<[string, number, number]> = [];
    for (const query of queries) {
      for (let end = 1; end <= query.length; end += 1) {
        const typed = query.slice(0, end);
        const alone = await timed(() => (index as SearchIndex).search(typed, () => 0));
        const full = await timed(() => searchNotes(typed, index as SearchIndex, storage as SearchStorage, notes));
        rows.push([typed, alone, full]);
      }
    }
    return rows;
  },
  /** Words to type: common, middling and rare English words and Chinese words; `round` picks other ones. */
  queries(round: number): string[] {
    const picks = [1, 3, 10, 40, 150, 600, 2000, 5000, 7900].map((rank) => vocabulary[rank + round]);
    const chinese = CHINESE.slice(round * 4, round * 4 + 4);
    return [...picks, `${vocabulary[2 + round]} ${vocabulary[30 + round]}`, ...chinese, `${chinese[0]}${CHINESE[13]}`];
  },
  async storageBytes(): Promise<number> {
    return (await navigator.storage.estimate()).usage ?? 0;
  },
};

declare global {
  interface Window {
    searchBench: typeof bench;
  }
}
window.searchBench = bench;
