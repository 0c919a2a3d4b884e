// What the controller's parts share: the dependencies, the request numbers, the bookkeeping
// marks, the clock and the watchers of a running recording, and small readers of the state.
import type { NoteSettings } from "../notes/noteSettings";
import type { Note } from "../notes/noteTypes";
import type { CaptureControllerDeps } from "./captureDeps";
import { createCaptureMarks, type CaptureMarks } from "./captureMarks";
import type { CaptureState } from "./captureState";
import { createRecordingClock, type RecordingClock } from "./recordingClock";
import { createRequestNumbers, type RequestNumbers } from "./requestNumbers";

export interface CaptureContext {
  deps: CaptureControllerDeps;
  requests: RequestNumbers;
  marks: CaptureMarks;
  clock: RecordingClock;
  state(): CaptureState;
  set(patch: Partial<CaptureState>): void;
  settings(): NoteSettings;
  note(id: string): Note | undefined;
  /** The transcription language of the settings. */
  language(): string;
}

export function createCaptureContext(deps: CaptureControllerDeps): CaptureContext {
  return {
    deps,
    requests: createRequestNumbers(),
    marks: createCaptureMarks(deps.now()),
    clock: createRecordingClock(deps.store, deps.now),
    state: () => deps.store.getState(),
    set: (patch) => deps.store.setState(patch),
    settings: () => deps.notes.getState().settings,
    note: (id) => deps.notes.getState().notes.find((note) => note.id === id && note.status !== "deleted"),
    language: () => deps.notes.getState().settings.defaultLanguage,
  };
}
