// A stand-in for the core's updater in interface tests: one published release (or none),
// handles that the test can see, downloads in four chunks, installs that are recorded.
import type { ShellUpdater, UpdateDownloadEvent } from "../platform/bridge";

export interface FakeRelease {
  version: string;
  notes?: string;
  /** Announced length of the package; null: not announced. */
  contentLength?: number | null;
  downloadError?: string;
  /** The check fails with this text instead of finding the release. */
  checkError?: string;
}

export function fakeUpdater(release: FakeRelease | null = null) {
  const state = {
    release,
    open: new Set<number>(),
    installs: [] as number[],
    /** Answers of the coming installs, in order; an empty list answers success. */
    installErrors: [] as string[],
    events: [] as UpdateDownloadEvent[],
    nextId: 1,
  };
  const updater: ShellUpdater = {
    async check() {
      if (state.release?.checkError) throw state.release.checkError;
      if (!state.release) return null;
      const id = state.nextId++;
      state.open.add(id);
      return {
        id,
        version: state.release.version,
        currentVersion: "2.0.3",
        notes: state.release.notes ?? "",
        date: "",
      };
    },
    async download(rid, onEvent) {
      if (!state.open.has(rid)) throw "This update is no longer available.";
      if (state.release?.downloadError) throw state.release.downloadError;
      const total = state.release?.contentLength === undefined ? 400 : state.release.contentLength;
      const emit = (event: UpdateDownloadEvent) => {
        state.events.push(event);
        onEvent?.(event);
      };
      emit({ event: "Started", data: { contentLength: total } });
      for (let chunk = 0; chunk < 4; chunk += 1) emit({ event: "Progress", data: { chunkLength: 100 } });
      emit({ event: "Finished" });
    },
    async install(rid) {
      state.installs.push(rid);
      const error = state.installErrors.shift();
      if (error) throw error;
      state.open.delete(rid);
    },
    async close(rid) {
      state.open.delete(rid);
    },
  };
  return { updater, state };
}
