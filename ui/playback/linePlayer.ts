// The player of a note's meeting audio from one of its transcript lines. It reads the audio in
// windows of a few seconds, both tracks at a time, mixes them and plays them back to back; the
// next window is read while the one before it plays, so the sound has no gaps and the page never
// holds more than two windows. Views read its store and call its actions; the reading, the output
// and its clock stay inside.
import { createStore, type StoreApi } from "zustand/vanilla";
import type { CaptureSession } from "../notes/noteTypes";
import { SAMPLE_RATE } from "../transcription/clientMessages";
import type { TranscriptSegment } from "../transcription/transcriptSegment";
import { TRACK_NAMES, type TrackName } from "../transcription/transcriptTypes";
import type { AudioOutput, PlayingWindow } from "./audioOutput";
import { AUDIO_WINDOW_MAX_MS, isMissingAudio, isPastTheEnd, type ReadAudioWindow } from "./audioWindow";
import { lineAudio, type LineAudio } from "./lineAudio";
import { heardLineAt, lineCues, type LineCue } from "./lineCues";
import { mixWindows, type PlacedSamples } from "./mixWindows";

export const WINDOW_MS = AUDIO_WINDOW_MAX_MS;
/** How far back and forward the skip buttons move. */
export const SKIP_MS = 10_000;
/** Windows read ahead of the clock: the one playing and the next. */
const WINDOWS_AHEAD = 2;
/** The first window starts this long after it is scheduled, so its start is never cut. */
const START_LEAD_SECONDS = 0.05;
/** How often the position and the heard line are brought up to date while playing. */
const CLOCK_TICK_MS = 200;
const SAMPLES_PER_MS = SAMPLE_RATE / 1000;

export type PlayerStatus = "loading" | "playing" | "paused" | "ended" | "failed";

export interface PlayerSession {
  noteId: string;
  meetingId: string;
  /** The track whose file gives the position: the track of the line played from. */
  track: TrackName;
  status: PlayerStatus;
  /** Where in the track's file the sound heard now lies. */
  positionMs: number;
  /** The length of the track's file; null until its first window is read. */
  totalMs: number | null;
  heardLineId: string | null;
  /** Part of the audio could not be read: the file is damaged, what is valid plays. */
  damaged: boolean;
  /** Why the player stopped: the audio is not on this device, or it could not be read. */
  failure: "missing" | "unreadable" | null;
}

export interface PlayerState {
  session: PlayerSession | null;
  /** "meetingId/track" of the tracks found not to be on this device. */
  missing: readonly string[];
}

export interface PlayableNote {
  id: string;
  transcript: readonly TranscriptSegment[];
  captureSessions?: readonly CaptureSession[];
}

export interface LinePlayerDeps {
  read: ReadAudioWindow;
  openOutput(): AudioOutput;
  /** A recording is running: nothing is played, as its capture would hear it. */
  isRecording(): boolean;
}

export interface LinePlayer {
  store: StoreApi<PlayerState>;
  /** Plays `line`'s meeting from the line's start; false when its audio is not known here or a recording runs. */
  play(note: PlayableNote, line: TranscriptSegment): boolean;
  /** Pauses, resumes, or plays again from the line once the end is reached. */
  toggle(): void;
  /** Moves the position by `deltaMs`, within the track's file. */
  skip(deltaMs: number): void;
  /** Stops playing and closes the player. */
  stop(): void;
}

export const missingKey = (meetingId: string, track: TrackName) => `${meetingId}/${track}`;

export interface PlayableLine {
  place: LineAudio;
  track: TrackName;
  /** Where the line starts in its track's file. */
  fromMs: number;
}

/** Where `line` is played from; null when its audio is not known to be on this device. */
export function playableLine(
  note: PlayableNote,
  line: TranscriptSegment,
  missing: readonly string[],
): PlayableLine | null {
  const place = lineAudio(note.captureSessions, line);
  const track: TrackName = line.source === "system" ? "system" : "mic";
  const fromMs = place?.startMs[track];
  if (!place || fromMs === undefined || missing.includes(missingKey(place.meetingId, track))) return null;
  return { place, track, fromMs };
}

interface Scheduled {
  fileMs: number;
  lengthMs: number;
  /** When on the output's clock the window starts. */
  at: number;
  sound: PlayingWindow;
}

interface Run {
  startedFromMs: number;
  /** Where each track's file is at the same moment, relative to the session's track. */
  offsetsMs: Partial<Record<TrackName, number>>;
  cues: LineCue[];
  output: AudioOutput;
  /** Bumped whenever what is scheduled is thrown away: answers and ends of older ones are ignored. */
  generation: number;
  scheduled: Scheduled[];
  nextFileMs: number;
  nextAt: number | null;
  reading: boolean;
  /** The last window of the file is scheduled. */
  complete: boolean;
  clock: ReturnType<typeof setInterval> | null;
}

export function createLinePlayer(deps: LinePlayerDeps): LinePlayer {
  const store = createStore<PlayerState>()(() => ({ session: null, missing: [] }));
  let run: Run | null = null;

  const session = () => store.getState().session;
  function update(patch: Partial<PlayerSession>): void {
    const current = session();
    if (current) store.setState({ session: { ...current, ...patch } });
  }

  function stopClock(current: Run): void {
    if (current.clock !== null) clearInterval(current.clock);
    current.clock = null;
  }

  function startClock(current: Run): void {
    if (current.clock === null) current.clock = setInterval(() => showPosition(current), CLOCK_TICK_MS);
  }

  function positionOf(current: Run): number {
    const now = current.output.now();
    const first = current.scheduled[0];
    if (!first) return current.nextFileMs;
    if (now <= first.at) return first.fileMs;
    const playing =
      current.scheduled.find((window) => now < window.at + window.lengthMs / 1000) ?? current.scheduled.at(-1);
    if (!playing) return first.fileMs;
    return Math.min(playing.fileMs + playing.lengthMs, playing.fileMs + Math.max(0, (now - playing.at) * 1000));
  }

  function showPosition(current: Run): void {
    if (run !== current) return;
    const positionMs = Math.floor(positionOf(current));
    update({ positionMs, heardLineId: heardLineAt(current.cues, positionMs) });
  }

  function discardScheduled(current: Run): void {
    current.generation += 1;
    const sounds = current.scheduled.splice(0);
    for (const { sound } of sounds) sound.stop();
    current.reading = false;
  }

  function markMissing(meetingId: string, track: TrackName): void {
    const key = missingKey(meetingId, track);
    const { missing } = store.getState();
    if (!missing.includes(key)) store.setState({ missing: [...missing, key] });
  }

  function fail(current: Run, failure: PlayerSession["failure"], track: TrackName): void {
    discardScheduled(current);
    stopClock(current);
    const playing = session();
    if (failure === "missing" && playing) markMissing(playing.meetingId, track);
    update({ status: "failed", failure, heardLineId: null });
  }

  function finish(current: Run): void {
    stopClock(current);
    const total = session()?.totalMs ?? current.nextFileMs;
    update({ status: "ended", positionMs: total, heardLineId: heardLineAt(current.cues, total) });
  }

  /**
   * Reads one window of every track from `fileMs`; rejects when the session's track cannot be
   * read there. Another track that cannot be read is silent in the window.
   */
  async function readWindow(current: Run, playing: PlayerSession, fileMs: number) {
    const lengthMs = Math.min(WINDOW_MS, (playing.totalMs ?? Infinity) - fileMs);
    const mainRead = deps.read(playing.meetingId, playing.track, fileMs, lengthMs);
    const others = (Object.entries(current.offsetsMs) as [TrackName, number][]).flatMap(([track, offsetMs]) => {
      if (track === playing.track) return [];
      // A track whose file begins later than this window's start is placed where it begins.
      const startMs = Math.max(0, fileMs + offsetMs);
      const skippedMs = startMs - (fileMs + offsetMs);
      if (skippedMs >= lengthMs) return [];
      return [{ track, skippedMs, read: deps.read(playing.meetingId, track, startMs, lengthMs - skippedMs) }];
    });
    const [main, ...answers] = await Promise.allSettled([mainRead, ...others.map((other) => other.read)]);
    answers.forEach((answer, i) => {
      if (answer.status === "rejected" && isMissingAudio(answer.reason))
        markMissing(playing.meetingId, others[i].track);
    });
    if (main.status === "rejected") throw main.reason;
    const placed: PlacedSamples[] = [{ samples: main.value.samples, offset: 0 }];
    let damaged = main.value.damaged;
    answers.forEach((answer, i) => {
      if (answer.status !== "fulfilled") return;
      placed.push({ samples: answer.value.samples, offset: others[i].skippedMs * SAMPLES_PER_MS });
      damaged ||= answer.value.damaged;
    });
    return { main: main.value, placed, damaged, lengthMs };
  }

  async function fill(current: Run): Promise<void> {
    while (run === current && !current.reading && !current.complete && current.scheduled.length < WINDOWS_AHEAD) {
      const playing = session();
      if (!playing) return;
      const generation = current.generation;
      const fileMs = current.nextFileMs;
      current.reading = true;
      let read;
      try {
        read = await readWindow(current, playing, fileMs);
      } catch (error) {
        if (run !== current || generation !== current.generation) return;
        current.reading = false;
        if (isPastTheEnd(error)) {
          current.complete = true;
          if (current.scheduled.length === 0) finish(current);
          return;
        }
        fail(current, isMissingAudio(error) ? "missing" : "unreadable", playing.track);
        return;
      }
      if (run !== current || generation !== current.generation) return;
      current.reading = false;
      const { main, placed, damaged } = read;
      const samples = main.samples.length;
      const lengthMs = samples / SAMPLES_PER_MS;
      const now = current.output.now();
      const at = current.nextAt !== null && current.nextAt >= now ? current.nextAt : now + START_LEAD_SECONDS;
      const window: Scheduled = { fileMs, lengthMs, at, sound: { stop: () => {} } };
      window.sound = current.output.play(mixWindows(placed, samples), at, () =>
        windowEnded(current, generation, window),
      );
      current.scheduled.push(window);
      current.nextAt = at + samples / SAMPLE_RATE;
      current.nextFileMs = fileMs + lengthMs;
      current.complete =
        samples === 0 || samples < read.lengthMs * SAMPLES_PER_MS || current.nextFileMs >= main.trackMs;
      const wasLoading = session()?.status === "loading";
      update({ totalMs: main.trackMs, damaged: (session()?.damaged ?? false) || damaged });
      if (wasLoading) {
        update({ status: "playing" });
        startClock(current);
      }
      showPosition(current);
    }
  }

  function windowEnded(current: Run, generation: number, window: Scheduled): void {
    if (run !== current || generation !== current.generation) return;
    current.scheduled = current.scheduled.filter((candidate) => candidate !== window);
    if (current.complete && current.scheduled.length === 0) finish(current);
    else void fill(current);
  }

  function startAt(current: Run, fileMs: number): void {
    discardScheduled(current);
    current.nextFileMs = fileMs;
    current.nextAt = null;
    current.complete = false;
    const paused = session()?.status === "paused";
    update({
      status: paused ? "paused" : "loading",
      positionMs: fileMs,
      heardLineId: heardLineAt(current.cues, fileMs),
    });
    if (!paused) stopClock(current);
    void fill(current);
  }

  function close(): void {
    const current = run;
    run = null;
    if (current) {
      discardScheduled(current);
      stopClock(current);
      current.output.close();
    }
    if (session()) store.setState({ session: null });
  }

  return {
    store,

    play(note, line) {
      const playable = playableLine(note, line, store.getState().missing);
      if (deps.isRecording() || !playable) return false;
      const { place, track, fromMs } = playable;
      close();
      const offsetsMs: Run["offsetsMs"] = {};
      for (const name of TRACK_NAMES) {
        const ms = place.startMs[name];
        if (ms !== undefined) offsetsMs[name] = ms - fromMs;
      }
      run = {
        startedFromMs: fromMs,
        offsetsMs,
        cues: lineCues(note.captureSessions, note.transcript, place.meetingId, track),
        output: deps.openOutput(),
        generation: 0,
        scheduled: [],
        nextFileMs: fromMs,
        nextAt: null,
        reading: false,
        complete: false,
        clock: null,
      };
      store.setState({
        session: {
          noteId: note.id,
          meetingId: place.meetingId,
          track,
          status: "loading",
          positionMs: fromMs,
          totalMs: null,
          heardLineId: line.id,
          damaged: false,
          failure: null,
        },
      });
      startAt(run, fromMs);
      return true;
    },

    toggle() {
      const current = run;
      const playing = session();
      if (!current || !playing) return;
      if (playing.status === "ended") {
        startAt(current, current.startedFromMs);
      } else if (playing.status === "paused") {
        if (deps.isRecording()) return;
        void current.output.resume();
        update({ status: current.scheduled.length > 0 ? "playing" : "loading" });
        if (current.scheduled.length > 0) startClock(current);
      } else if (playing.status === "playing" || playing.status === "loading") {
        void current.output.pause();
        stopClock(current);
        showPosition(current);
        update({ status: "paused" });
      }
    },

    skip(deltaMs) {
      const current = run;
      const playing = session();
      if (!current || !playing || playing.status === "failed" || playing.totalMs === null) return;
      const from = playing.status === "ended" ? playing.totalMs : positionOf(current);
      const target = Math.max(0, Math.min(playing.totalMs, Math.floor(from + deltaMs)));
      if (target >= playing.totalMs) {
        discardScheduled(current);
        current.nextFileMs = playing.totalMs;
        finish(current);
        return;
      }
      if (playing.status === "ended") update({ status: "loading" });
      startAt(current, target);
    },

    stop: close,
  };
}
