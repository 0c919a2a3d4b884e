// Cost of merging one live segment into transcripts of growing length, and of persisting a
// store full of long notes. Run: cd ui && npx vitest bench --run bench
import { test } from "vitest";
import { authStore } from "../service/authStore";
import { createNotesStore } from "../notes/notesStore";
import type { Note, TranscriptSegment } from "../notes/noteTypes";
import { upsertTranscriptSegment } from "../transcription/upsertTranscriptSegment";

const WORDS = [
  "budget",
  "release",
  "hiring",
  "roadmap",
  "pricing",
  "customer",
  "design",
  "launch",
  "metrics",
  "support",
  "travel",
  "quarter",
];

function sentence(i: number): string {
  const pick = (k: number) => WORDS[(i * 7 + k * 5) % WORDS.length];
  return `Item ${i}: we talked about ${pick(0)} and ${pick(1)}, then ${pick(2)} for the ${pick(3)} plan number ${i * 13}.`;
}

function finalLine(i: number): TranscriptSegment {
  return {
    id: `seg_${i}`,
    startTime: i * 3,
    endTime: i * 3 + 2.5,
    recordedAt: new Date(Date.UTC(2025, 0, 1, 9, 0, 0, i * 3000)).toISOString(),
    source: i % 2 === 0 ? "microphone" : "system",
    speaker: i % 2 === 0 ? "You" : "Others",
    text: sentence(i),
    isFinal: true,
  };
}

function transcriptOf(length: number): TranscriptSegment[] {
  return Array.from({ length }, (_, i) => finalLine(i));
}

const LIVE_WORDS = "so the next thing on the list is the onboarding flow for new customers".split(" ");

/** Partial results of one utterance growing word by word, as the engine emits them. */
function partial(length: number, words: number): TranscriptSegment {
  return {
    id: "seg_live",
    startTime: length * 3,
    recordedAt: "2025-01-01T12:00:00.000Z",
    source: "microphone",
    speaker: "You",
    text: LIVE_WORDS.slice(0, words).join(" "),
    isFinal: false,
  };
}

for (const length of [100, 1_000, 10_000]) {
  test(`upsertTranscriptSegment on ${length} lines`, async ({ bench }) => {
    const settled = transcriptOf(length);
    const withLive = [...settled, partial(length, 6)];
    let words = 6;
    let next = length;
    await bench.compare(
      bench("partial result rewriting the live line", () => {
        words = words === LIVE_WORDS.length ? 6 : words + 1;
        upsertTranscriptSegment(withLive, partial(length, words));
      }),
      bench("final result appending a new line", () => {
        next += 1;
        upsertTranscriptSegment(settled, finalLine(next));
      }),
    );
  });
}

function longNote(index: number, bound: boolean): Note {
  return {
    id: bound ? String(1000 + index) : `note_${1700000000000 + index}_abcde`,
    title: `Meeting ${index}`,
    createdAt: "2025-01-01T09:00:00.000Z",
    updatedAt: "2025-01-01T10:00:00.000Z",
    status: "paused",
    myNotes: "Agenda: budget, hiring, launch.",
    transcript: transcriptOf(2_000),
    appliedTemplateId: "general",
    ownerUserId: "7",
    ...(bound ? { tandrelMeetingId: String(1000 + index) } : {}),
  };
}

/** Signs in the owner of the stores' local drafts, so that persisting writes them. */
function signInDraftOwner() {
  authStore.getState().publishSession({
    token: "a.b.c",
    loggedInAt: 0,
    user: { id: "7", email: "bench@example.com", displayName: "Bench", provider: "kestova", avatarInitial: "B" },
  });
}

function storeWith(notes: Note[]) {
  const store = createNotesStore();
  store.setState({ notes, localDraftsOwnerId: "7" });
  return store;
}

test("persist with 200 notes of 2,000 lines each", async ({ bench }) => {
  signInDraftOwner();
  const serviceNotes = storeWith(Array.from({ length: 200 }, (_, i) => longNote(i, true)));
  const localDrafts = storeWith(Array.from({ length: 200 }, (_, i) => longNote(i, false)));
  await bench.compare(
    bench("service notes (settings only)", () => serviceNotes.getState().persist()),
    bench("local drafts (all written)", () => localDrafts.getState().persist()),
    { iterations: 10, time: 2000 },
  );
});

for (const length of [50, 5_000]) {
  test(`notes store merging a final into a note of ${length} lines`, async ({ bench }) => {
    signInDraftOwner();
    const noteOf = (bound: boolean): Note => ({ ...longNote(0, bound), transcript: transcriptOf(length) });
    const serviceNote = noteOf(true);
    const localDraft = noteOf(false);
    const serviceStore = storeWith([serviceNote]);
    const draftStore = storeWith([localDraft]);
    let next = length;
    await bench.compare(
      bench("service meeting (its write waits too)", () => {
        next += 1;
        serviceStore.getState().upsertTranscriptSegment(serviceNote.id, finalLine(next));
      }),
      bench("local draft (its write waits for the delay)", () => {
        next += 1;
        draftStore.getState().upsertTranscriptSegment(localDraft.id, finalLine(next));
      }),
      { iterations: 50, time: 1000 },
    );
  });
}
