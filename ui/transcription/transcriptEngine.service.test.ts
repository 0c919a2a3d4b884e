// The engine against the reference service, whose scripted recogniser reveals one word of the
// script per voiced 200 ms chunk and settles a final line per utterance.
import path from "node:path";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi, type Mock } from "vitest";
import type { KestovaShell } from "../platform/bridge";
import { authStore } from "../service/authStore";
import { fetchMeetingDetail } from "../service/meetingsClient";
import { persistSession } from "../service/storedSession";
import { setToastSink } from "../service/toastSink";
import { t } from "../strings/i18n";
import { createPcmFeed, readMonoWav, voicedBlock, type PcmFeed } from "../test-support/pcmFeed";
import type { ReferenceService } from "../test-support/referenceService";
import { startScriptedService } from "../test-support/scriptedService";
import { serviceBackedShell } from "../test-support/serviceBackedShell";
import { mintToken } from "../test-support/serviceTestHooks";
import { signInForTest } from "../test-support/testSignIn";
import { useNodeWebSocket } from "../test-support/nodeWebSocket";
import { audioChunkMessage, meetingResumeMessage } from "./clientMessages";
import { int16ToBase64, toInt16 } from "./pcmEncoding";
import { LAST_MEETING_ID_KEY } from "./lastMeetingId";
import { liveTranscriptUrl } from "./liveTranscriptUrl";
import { TranscriptEngine, type CaptureSettings } from "./transcriptEngine";
import type { LiveTranscriptCallbacks } from "./transcriptTypes";
import type { TranscriptSegment } from "./transcriptSegment";
import { upsertTranscriptSegment } from "./upsertTranscriptSegment";

// The recogniser's words; the service sends finals as sentences.
const SCRIPT = {
  tracks: {
    mic: [{ text: "Good morning everyone" }, { text: "let us review the budget" }],
    system: [{ text: "The numbers look fine" }],
  },
};
const FIXTURE = path.join(__dirname, "fixtures", "meeting.wav");
const FIRST_VOICE_SAMPLES = 51200;
const WAIT = { timeout: 10000, interval: 20 };

let service: ReferenceService;
let feed: PcmFeed;
let settings: CaptureSettings;
let afterStopSent: Mock<() => void>;
let engine: TranscriptEngine;
let traceLines: string[];
let toasts: string[];

beforeAll(async () => {
  service = await startScriptedService(SCRIPT);
});

afterAll(() => service.stop());

beforeEach(async () => {
  useNodeWebSocket();
  traceLines = [];
  toasts = [];
  const { shell } = serviceBackedShell({ apiBase: service.baseUrl });
  window.kestovaShell = {
    ...shell,
    invoke: (command: string, args?: Record<string, unknown>) => {
      if (command !== "capture_trace_log") return shell.invoke(command, args);
      traceLines.push(String(args?.line));
      return Promise.resolve(null);
    },
  } as KestovaShell;
  setToastSink((message) => toasts.push(message));
  await fetch(`${service.baseUrl}/dev/faults`, { method: "DELETE" });
  await fetch(`${service.baseUrl}/dev/stats`, { method: "DELETE" });
  await signInForTest("engine-user");
  feed = createPcmFeed();
  settings = { captureMicrophone: true, captureSystemAudio: false };
  afterStopSent = vi.fn<() => void>();
  engine = new TranscriptEngine({ pcm: feed.source, captureSettings: () => settings, afterStopSent });
});

afterEach(async () => {
  vi.useRealTimers();
  engine.reset(true);
  vi.unstubAllGlobals();
  setToastSink(null);
  delete window.kestovaShell;
  localStorage.clear();
  authStore.setState({ session: null });
  await new Promise((resolve) => setTimeout(resolve, 0));
});

interface Recorder extends LiveTranscriptCallbacks {
  segments: TranscriptSegment[];
  statuses: string[];
  errors: [string, string | undefined][];
  started: string[];
  /** The transcript that the segments make, merged as a note keeps it. */
  transcript(): TranscriptSegment[];
}

function recorder(): Recorder {
  const r: Recorder = {
    segments: [],
    statuses: [],
    errors: [],
    started: [],
    onSegment: (segment) => r.segments.push(segment),
    onStatus: (text) => r.statuses.push(text),
    onError: (text, code) => r.errors.push([text, code]),
    onMeetingStarted: (meetingId) => r.started.push(meetingId),
    transcript: () => r.segments.reduce<TranscriptSegment[]>((lines, s) => upsertTranscriptSegment(lines, s), []),
  };
  return r;
}

const finalLines = (r: Recorder) =>
  r
    .transcript()
    .filter((l) => l.isFinal)
    .map((l) => [l.speaker, l.text]);
const traced = (event: string) => traceLines.filter((line) => line.includes(`] ${event}`));

function speak(chunks: number, source: "microphone" | "system" = "microphone"): void {
  for (let i = 0; i < chunks; i += 1) feed.push(voicedBlock(), 16000, source);
}

async function devStats(): Promise<Record<string, number>> {
  return ((await (await fetch(`${service.baseUrl}/dev/stats`)).json()) as { requests: Record<string, number> })
    .requests;
}

async function audioStats(meetingId: string) {
  const response = await fetch(`${service.baseUrl}/dev/meetings/${meetingId}/audio-stats`);
  return (await response.json()) as {
    tracks: Record<string, { seqs: number[]; missing: number[]; duplicates: number[] }>;
  };
}

describe("a live meeting on the reference service", () => {
  it("streams the WAV fixture as two tracks and yields the scripted final lines of You and Others", async () => {
    const { samples, sampleRate } = readMonoWav(FIXTURE);
    expect(sampleRate).toBe(16000);
    settings.captureSystemAudio = true;
    feed.systemActive = true;
    const r = recorder();

    await expect(engine.start(r, "English")).resolves.toBe(true);
    feed.pushInBlocks(samples.subarray(0, FIRST_VOICE_SAMPLES), 3200, "microphone");
    feed.pushInBlocks(samples.subarray(FIRST_VOICE_SAMPLES), 3200, "system");

    await vi.waitFor(
      () =>
        expect(finalLines(r)).toEqual([
          ["You", "Good morning everyone."],
          ["You", "Let us review the budget."],
          ["Others", "The numbers look fine."],
        ]),
      WAIT,
    );
    const meetingId = r.started[0];
    expect(r.segments.filter((s) => s.source === "system").every((s) => s.speaker === "Others")).toBe(true);

    await engine.stop("My own notes\n- budget ok");
    const detail = await fetchMeetingDetail(meetingId, false);
    expect(detail.user_note).toBe("My own notes\n- budget ok");
    expect(["stopping", "completed"]).toContain(detail.status);
    expect(afterStopSent).toHaveBeenCalledTimes(1);
    expect(engine.isRunning()).toBe(false);
    expect(engine.getMeetingId()).toBeNull();
  });

  it("reports the connection steps and sends audio said while connecting once the meeting is confirmed", async () => {
    await fetch(`${service.baseUrl}/dev/ws/faults`, {
      method: "POST",
      body: JSON.stringify({ started_delay_ms: 300 }),
    });
    const r = recorder();
    const started = engine.start(r, "English");
    await vi.waitFor(() => expect(r.statuses).toContain(t("transcriptEngine.kestovaBuffering")), WAIT);
    speak(3);
    await expect(started).resolves.toBe(true);
    const meetingId = engine.getMeetingId()!;
    expect(r.statuses).toEqual([
      t("transcriptEngine.kestovaBuffering"),
      `Kestova Tandrel connected (meeting ${meetingId}).`,
      t("transcriptEngine.kestovaStreaming"),
    ]);
    expect(localStorage.getItem(LAST_MEETING_ID_KEY)).toBe(meetingId);
    await vi.waitFor(() => expect(finalLines(r)).toEqual([["You", "Good morning everyone."]]), WAIT);
    expect((await audioStats(meetingId)).tracks.mic).toMatchObject({ seqs: [0, 1, 2], missing: [], duplicates: [] });
  });

  it("pauses without ending the meeting and resumes it on a new socket", async () => {
    const r = recorder();
    await engine.start(r, "English");
    const meetingId = engine.getMeetingId()!;
    speak(3);
    await vi.waitFor(() => expect(finalLines(r)).toHaveLength(1), WAIT);

    engine.pause();
    expect(engine.isRunning()).toBe(false);
    expect(engine.isTransportConnected()).toBe(false);
    expect(engine.getMeetingId()).toBe(meetingId);
    speak(2);

    const resumed = recorder();
    engine.resume(resumed, "English");
    await vi.waitFor(() => expect(engine.isTransportConnected()).toBe(true), WAIT);
    expect(engine.getMeetingId()).toBe(meetingId);
    expect(resumed.started).toEqual([]);
    expect(resumed.statuses).toContain(`Reconnected to Kestova Tandrel (meeting ${meetingId})`);
    speak(5);
    await vi.waitFor(() => expect(finalLines(resumed)).toEqual([["You", "Let us review the budget."]]), WAIT);
    expect((await devStats())["ws meeting.stop"]).toBeUndefined();
  });

  it.each([
    ["pause", () => engine.pause()],
    ["stop", () => engine.stop()],
  ])("a %s settles the unfinished line as it reads", async (_, end) => {
    const r = recorder();
    await engine.start(r, "English");
    speak(3);
    await vi.waitFor(() => expect(finalLines(r)).toHaveLength(1), WAIT);
    speak(2);
    await vi.waitFor(() => expect(r.transcript().at(-1)).toMatchObject({ text: "Let us", isFinal: false }), WAIT);
    const unfinished = r.transcript().at(-1)!;
    await end();
    // The service may settle the line itself while a stop waits for it, as a sentence; a pause
    // sends nothing.
    const settled = expect.stringMatching(/^Let us\.?$/);
    expect(r.transcript().at(-1)).toMatchObject({ id: unfinished.id, text: settled, isFinal: true });
    expect(finalLines(r)).toEqual([
      ["You", "Good morning everyone."],
      ["You", settled],
    ]);
  });

  it("stopping a paused meeting resumes it on a fresh socket and then stops it with the note", async () => {
    const r = recorder();
    await engine.start(r, "English");
    const meetingId = engine.getMeetingId()!;
    engine.pause();

    await engine.stop("Paused notes");
    const stats = await devStats();
    expect(stats["ws meeting.resume"]).toBe(1);
    expect(stats["ws meeting.stop"]).toBe(1);
    expect((await fetchMeetingDetail(meetingId, false)).user_note).toBe("Paused notes");
    expect(afterStopSent).toHaveBeenCalledTimes(1);
    expect(engine.getMeetingId()).toBeNull();
  });

  it("a stop that cannot resume the meeting ends locally, sends no stop and keeps the meeting for later", async () => {
    const r = recorder();
    await engine.start(r, "English");
    const meetingId = engine.getMeetingId()!;
    engine.pause();
    await fetch(`${service.baseUrl}/dev/ws/faults`, { method: "POST", body: JSON.stringify({ refuse_resumes: 1 }) });

    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const stopped = engine.stop("Lost notes");
    await vi.waitFor(() => expect(r.errors).toEqual([["Resume refused", "resume_refused"]]), WAIT);
    await vi.advanceTimersByTimeAsync(15000);
    await stopped;
    vi.useRealTimers();

    expect((await devStats())["ws meeting.stop"]).toBeUndefined();
    expect(afterStopSent).not.toHaveBeenCalled();
    expect(localStorage.getItem(LAST_MEETING_ID_KEY)).toBe(meetingId);
    expect(engine.getMeetingId()).toBeNull();
  });

  it("system audio that joins a running meeting streams on its own track from seq 0", async () => {
    const r = recorder();
    await engine.start(r, "English");
    const meetingId = engine.getMeetingId()!;
    speak(2, "system");
    feed.systemActive = true;
    engine.notifySystemAudioAttached(r);
    expect(r.statuses).toContain("System audio connected. First text in ~0.2s, then refresh every 0.2s.");
    speak(4, "system");
    await vi.waitFor(() => expect(finalLines(r)).toEqual([["Others", "The numbers look fine."]]), WAIT);
    expect((await audioStats(meetingId)).tracks.system).toMatchObject({
      seqs: [0, 1, 2, 3],
      missing: [],
      duplicates: [],
    });
  });

  it("stops a meeting left under the last-meeting key on a separate socket before the next new meeting", async () => {
    const first = recorder();
    await engine.start(first, "English");
    const stale = engine.getMeetingId()!;
    engine.pause();
    expect(localStorage.getItem(LAST_MEETING_ID_KEY)).toBe(stale);

    const next = recorder();
    await expect(engine.start(next, "English")).resolves.toBe(true);
    const fresh = engine.getMeetingId()!;
    expect(fresh).not.toBe(stale);
    expect(traced("stale-meeting-stop-sent")[0]).toContain(`"meetingId":"${stale}"`);
    // The stop goes out on a socket of its own, which the service may read after the new start.
    await vi.waitFor(async () => {
      const stats = await devStats();
      expect([stats["ws meeting.resume"], stats["ws meeting.stop"]]).toEqual([1, 1]);
    }, WAIT);
    expect(["stopping", "completed"]).toContain((await fetchMeetingDetail(stale, false)).status);
    expect(localStorage.getItem(LAST_MEETING_ID_KEY)).toBe(fresh);
  });

  it("drops results of a meeting other than the confirmed one", async () => {
    const other = await openOtherMeeting();
    const r = recorder();
    await engine.start(r, "English");
    const meetingId = engine.getMeetingId()!;

    // Open the other meeting on the engine's own socket, holding back its confirmation, and
    // let the service recognise audio of it there.
    await fetch(`${service.baseUrl}/dev/ws/faults`, {
      method: "POST",
      body: JSON.stringify({ started_delay_ms: 60000 }),
    });
    engine.send(meetingResumeMessage(other, "en", ["mic"]));
    const voiced = int16ToBase64(toInt16(voicedBlock()));
    for (let seq = 0; seq < 3; seq += 1) engine.send(audioChunkMessage(other, "mic", seq, voiced));
    speak(3);

    await vi.waitFor(() => expect(finalLines(r)).toEqual([["You", "Good morning everyone."]]), WAIT);
    expect(r.segments.filter((s) => s.isFinal)).toHaveLength(1);
    expect(traced("transcript-ignored-stale-meeting")[0]).toContain(
      `"meetingId":"${other}","activeMeetingId":"${meetingId}"`,
    );
  });

  it("a service error saying the jwt expired, in any letter case, signs the user out instead of showing it", async () => {
    const r = recorder();
    await engine.start(r, "English");
    await fetch(`${service.baseUrl}/dev/ws/error`, {
      method: "POST",
      body: JSON.stringify({ code: "unauthorized", message: "JWT Expired" }),
    });
    await vi.waitFor(() => expect(authStore.getState().session).toBeNull(), WAIT);
    expect(toasts).toEqual([t("login.sessionExpired")]);
    expect(r.errors).toEqual([]);
  });

  it("other service errors reach onError with their code", async () => {
    const r = recorder();
    await engine.start(r, "English");
    await fetch(`${service.baseUrl}/dev/ws/error`, {
      method: "POST",
      body: JSON.stringify({ code: "quota_exceeded", message: "Quota exceeded" }),
    });
    await vi.waitFor(() => expect(r.errors).toEqual([["Quota exceeded", "quota_exceeded"]]), WAIT);
    expect(authStore.getState().session).not.toBeNull();
  });

  it("starting with an expired sign-in signs the user out and fails the start", async () => {
    const expired = await mintToken(service, "engine-user", { issuedAgo: 120, expiresIn: -60 });
    persistSession({ ...authStore.getState().session!, token: expired });
    const r = recorder();
    await expect(engine.start(r, "English")).resolves.toBe(false);
    expect(engine.isRunning()).toBe(false);
    expect(authStore.getState().session).toBeNull();
    expect(toasts).toEqual([t("login.sessionExpired")]);
  });

  // The service reads no more after the chunk named, writes the results of the chunks before it
  // and drops the socket; that chunk's results are recognised while the socket is down and come
  // right behind the resumed "meeting.started": the partial of the utterance under way, or its final.
  it.each([
    { dropAt: 2, gap: "the partial of an unfinished utterance" },
    { dropAt: 3, gap: "the final of an utterance" },
  ])(
    "resumes the same meeting after the socket drops, withdraws the unfinished line, sends the audio of the gap in order and shows $gap recognised in the gap once",
    async ({ dropAt }) => {
      const r = recorder();
      await engine.start(r, "English");
      const meetingId = engine.getMeetingId()!;
      await fetch(`${service.baseUrl}/dev/ws/faults`, {
        method: "POST",
        body: JSON.stringify({ drop_after_chunks: dropAt }),
      });
      speak(dropAt);
      await vi.waitFor(() => expect(r.statuses).toContain(t("transcriptEngine.kestovaDisconnected")), WAIT);
      // "Good" alone is too short to show, but it reserves the live line that the reconnect withdraws.
      expect(r.transcript().map((l) => l.text)).toEqual(dropAt === 2 ? [] : ["Good morning"]);
      speak(8 - dropAt);
      await vi.waitFor(
        () => expect(r.statuses).toContain(`Reconnected to Kestova Tandrel (meeting ${meetingId})`),
        WAIT,
      );
      expect(engine.getMeetingId()).toBe(meetingId);
      expect(r.segments).toContainEqual(expect.objectContaining({ text: "", isFinal: true, source: "microphone" }));
      await vi.waitFor(
        async () =>
          expect((await audioStats(meetingId)).tracks.mic).toMatchObject({
            seqs: [0, 1, 2, 3, 4, 5, 6, 7],
            missing: [],
            duplicates: [],
          }),
        WAIT,
      );
      await vi.waitFor(
        () =>
          expect(r.transcript().map((l) => [l.speaker, l.text, l.isFinal])).toEqual([
            ["You", "Good morning everyone.", true],
            ["You", "Let us review the budget.", true],
          ]),
        WAIT,
      );
      const finals = r.segments.filter((s) => s.isFinal && s.text !== "").map((s) => s.text);
      expect(finals).toEqual(["Good morning everyone.", "Let us review the budget."]);
      expect(r.started).toEqual([meetingId]);
    },
  );

  it("a 60 s outage mid-meeting resumes the same meeting; each track's chunks arrive at most once, in order, at most 60 s of them replayed", async () => {
    feed.systemActive = true;
    settings.captureSystemAudio = true;
    const r = recorder();
    await engine.start(r, "English");
    const meetingId = engine.getMeetingId()!;
    let pushed = 0;
    // Both tracks speak at the pace of the clock for the whole test, catching up after a late timer.
    const since = Date.now();
    const speaking = setInterval(() => {
      for (const due = Math.floor((Date.now() - since) / 200); pushed < due; pushed += 1) {
        speak(1);
        speak(1, "system");
      }
    }, 200);
    try {
      await vi.waitFor(() => expect(pushed).toBeGreaterThanOrEqual(10), WAIT);
      // The socket drops; the next five resumes (1, 2, 4, 8 and 16 s apart) are refused, the sixth
      // comes 30 s later: about 61 s without a service.
      await fetch(`${service.baseUrl}/dev/ws/faults`, {
        method: "POST",
        body: JSON.stringify({ drop_after_chunks: 1, refuse_resumes: 5 }),
      });
      await vi.waitFor(() => expect(r.statuses).toContain(t("transcriptEngine.kestovaDisconnected")), WAIT);
      await vi.waitFor(() => expect(r.statuses).toContain(`Reconnected to Kestova Tandrel (meeting ${meetingId})`), {
        timeout: 90000,
        interval: 200,
      });
    } finally {
      clearInterval(speaking);
    }
    expect(r.statuses.filter((s) => s.startsWith("Reconnecting to Kestova Tandrel"))).toHaveLength(6);
    expect(engine.getMeetingId()).toBe(meetingId);
    expect(r.started).toEqual([meetingId]);
    for (const track of ["mic", "system"]) {
      await vi.waitFor(async () => {
        const stats = (await audioStats(meetingId)).tracks[track];
        const sent = stats.seqs.length;
        expect(stats.duplicates).toEqual([]);
        expect(stats.seqs).toEqual([...stats.seqs].sort((a, b) => a - b));
        // What was on its way when the service dropped the socket was sent again after the resume.
        expect(stats.missing).toEqual([]);
        // Blocks heard beyond the newest 60 s of the outage were never numbered nor sent.
        expect(sent + stats.missing.length).toBeLessThan(pushed);
        expect(sent).toBeGreaterThan(300);
      }, WAIT);
    }
  }, 120000);

  // Each drop comes after a random number of chunks (the same ones every run): whatever was on
  // its way is asked for again by the resume and sent again, once, in order.
  it("twenty drops at random moments of a two-track meeting lose no chunk and repeat none", async () => {
    feed.systemActive = true;
    settings.captureSystemAudio = true;
    const r = recorder();
    await engine.start(r, "English");
    const meetingId = engine.getMeetingId()!;
    const random = seededRandom(42);
    let pushed = 0;
    const since = Date.now();
    const speaking = setInterval(() => {
      for (const due = Math.floor((Date.now() - since) / 200); pushed < due; pushed += 1) {
        speak(1);
        speak(1, "system");
      }
    }, 200);
    const reconnected = () => r.statuses.filter((s) => s === `Reconnected to Kestova Tandrel (meeting ${meetingId})`);
    try {
      for (let drop = 1; drop <= 20; drop += 1) {
        const afterChunks = 1 + Math.floor(random() * 12);
        await fetch(`${service.baseUrl}/dev/ws/faults`, {
          method: "POST",
          body: JSON.stringify({ drop_after_chunks: afterChunks }),
        });
        await vi.waitFor(() => expect(reconnected()).toHaveLength(drop), { timeout: 20000, interval: 20 });
      }
      const spoken = pushed + 5;
      await vi.waitFor(() => expect(pushed).toBeGreaterThanOrEqual(spoken), WAIT);
    } finally {
      clearInterval(speaking);
    }
    expect(traced("audio-chunks-resent").length).toBeGreaterThan(0);
    for (const track of ["mic", "system"]) {
      await vi.waitFor(async () => {
        const stats = (await audioStats(meetingId)).tracks[track];
        expect(stats.seqs).toEqual(Array.from({ length: pushed }, (_, seq) => seq));
      }, WAIT);
    }
  }, 120000);

  it("reconnects on the service's asr_reconnect_failed and resumes the same meeting", async () => {
    const r = recorder();
    await engine.start(r, "English");
    const meetingId = engine.getMeetingId()!;
    await fetch(`${service.baseUrl}/dev/ws/error`, {
      method: "POST",
      body: JSON.stringify({ code: "asr_reconnect_failed", message: "ASR lost" }),
    });
    await vi.waitFor(() => expect(r.statuses).toContain(`Reconnected to Kestova Tandrel (meeting ${meetingId})`), WAIT);
    expect(r.statuses).toContain(t("transcriptEngine.kestovaAsrRecovering"));
    expect(r.errors).toEqual([]);
    expect(traced("client-reconnect-requested")[0]).toContain('"reason":"asr_reconnect_failed"');
    expect((await devStats())["ws meeting.resume"]).toBe(1);
  });

  it("a question needs some text once the meeting is confirmed", async () => {
    await engine.start(recorder(), "English");
    expect(engine.askQuestion("   ")).toBe(false);
    expect(engine.askQuestion("What was decided?")).toBe(true);
  });

  it("writes a heartbeat of the run's state every 15 s", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    await engine.start(recorder(), "English");
    const meetingId = engine.getMeetingId()!;
    await vi.advanceTimersByTimeAsync(15000);
    expect(traced("heartbeat")).toHaveLength(1);
    expect(traced("heartbeat")[0]).toContain(
      `heartbeat {"running":true,"meetingId":"${meetingId}","wsReadyState":1,"reconnectAttempt":0,`,
    );
    expect(traced("heartbeat")[0]).toContain('"lastServerEventType":"meeting.started"');
    engine.pause();
    await vi.advanceTimersByTimeAsync(15000);
    expect(traced("heartbeat")).toHaveLength(1);
  });

  it("never writes the access token into a trace line", async () => {
    await engine.start(recorder(), "English");
    const token = authStore.getState().session!.token;
    expect(traced("ws-open")[0]).toContain("access_token=REDACTED");
    expect(traceLines.join("\n")).not.toContain(token);
  });
});

/** The same sequence of numbers in [0, 1) for the same seed (mulberry32). */
function seededRandom(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/** Starts and leaves a meeting of the same user on a socket of its own; returns its id. */
async function openOtherMeeting(): Promise<string> {
  const socket = new WebSocket(liveTranscriptUrl()!);
  await new Promise((resolve) => (socket.onopen = resolve));
  const started = new Promise<string>((resolve) => {
    socket.onmessage = (event) => resolve(JSON.parse(String(event.data)).meeting_id);
  });
  socket.send(JSON.stringify({ type: "meeting.start", language: "en", audio: { tracks: ["mic"] } }));
  const meetingId = await started;
  socket.close();
  return meetingId;
}
