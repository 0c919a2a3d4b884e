// A meeting recorded end to end in the real program, twice in a row: a private PulseAudio server
// with a null sink for the speakers (playing a tone) and a microphone fed a tone through a null
// sink of its own, the reference service with a scripted recogniser, a stored session; a new
// note, the real "Before you start" dialog, both tracks streamed, the recording float shown with
// levels while the main window is in the background, pause (audio saved, meeting open), resume
// (the same meeting) and stop (the meeting finished with the note's text, the note's capture
// session and transcript). Then a third meeting finished and enhanced from the note's button.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { readdir, stat } from "node:fs/promises";
import { join } from "node:path";
import { startReferenceService } from "../../ui/test-support/referenceService.mjs";
import { loadSignedIn, screenshot, testSession } from "../support/appShellScenes.mjs";
import { recordNote } from "../support/captureScenes.mjs";
import { startProgram, waitFor } from "../support/program.mjs";
import { speakersAndMicrophoneFedBy, startPulseServer } from "../support/pulseServer.mjs";
import { floatWindow } from "../support/x11.mjs";

// Long utterances after the first keep a recording speaking for a while (one word per 200 ms chunk).
const LONG_LINES = [
  "the first item is the morning schedule and everyone agreed that the team meets at nine on mondays and fridays so that the weekly plan is ready before lunch",
  "the second item is the hiring plan which waits for october because the budget review moves the new positions into the next quarter after the audit",
];
const SCRIPT = {
  tracks: {
    mic: [{ text: "we agreed on the budget", speaker: "You" }, ...LONG_LINES.map((text) => ({ text, speaker: "You" }))],
    system: [{ text: "the launch moves to friday", speaker: "Others" }],
  },
  words_per_chunk: 1,
};

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

describe("a meeting recorded end to end in the program", () => {
  let service;
  let pulse;
  let program;
  let page;
  let float;
  let session;
  const meetings = [];

  const capture = () => page.evaluate(() => window.kestovaCapture.store.getState());
  const note = (id) => page.evaluate((noteId) => window.kestovaCapture.notes.getState().notes.find((n) => n.id === noteId), id);
  const invoke = (command, args = {}) => page.evaluate((c, a) => window.kestovaShell.invoke(c, a), command, args);
  const waitForStatus = (status) =>
    page.waitForFunction((wanted) => window.kestovaCapture.store.getState().status === wanted, { timeout: 60000 }, status);

  async function serviceMeeting(meetingId) {
    const response = await fetch(`${service.baseUrl}/api/v1/meeting-companion/meetings/detail`, {
      method: "POST",
      headers: { "content-type": "application/json", authorization: `Bearer ${session.token}` },
      body: JSON.stringify({ meeting_id: meetingId }),
    });
    assert.equal(response.status, 200, `detail of meeting ${meetingId}`);
    const body = await response.json();
    return body.data ?? body;
  }

  const record = (noteId) => recordNote(page, noteId);

  /** Waits until the note holds a final line of each speaker. */
  async function waitForBothSpeakers(noteId) {
    let lines = [];
    try {
      await waitFor(
        async () => {
          lines = (await note(noteId)).transcript.filter((line) => line.isFinal);
          return lines.some((line) => line.speaker === "You") && lines.some((line) => line.speaker === "Others");
        },
        { timeoutMs: 60000, intervalMs: 500, what: "final lines of both speakers" },
      );
    } catch (error) {
      const state = await capture();
      throw new Error(`${error.message}: ${JSON.stringify({ lines, state: { ...state, audioHealth: undefined } })}`);
    }
  }

  async function floatShowsLevels() {
    await float.evaluate(() => {
      window.floatLevels = [];
      return window.kestovaShell.listen("recording-float-level", (payload) => window.floatLevels.push(payload.level));
    });
    await invoke("background_main_window_command");
    await waitFor(() => floatWindow(program.pid)?.mapped === true, { what: "the recording float to show" });
    await waitFor(async () => (await float.evaluate(() => window.floatLevels.length)) >= 5, {
      timeoutMs: 20000,
      what: "levels at the float",
    });
    const levels = await float.evaluate(() => window.floatLevels);
    assert.ok(levels.every((level) => level >= 0.25 && level <= 1), `levels ${levels.slice(0, 5)}`);
    assert.ok(levels.some((level) => level > 0.25), "the tones are louder than the floor");
    await invoke("restore_main_window_command");
    await waitFor(() => floatWindow(program.pid)?.mapped !== true, { what: "the float to hide on restore" });
  }

  async function savedTracks(meetingId) {
    const folder = join(program.env.XDG_DATA_HOME, "com.kestova.mirelux", "meeting-recordings", meetingId);
    await waitFor(
      async () => {
        const names = await readdir(folder).catch(() => []);
        return names.includes("mic.wav") && names.includes("system.wav");
      },
      { timeoutMs: 20000, what: `both tracks of ${meetingId} on disk` },
    );
    return Object.fromEntries(
      await Promise.all(["mic", "system"].map(async (track) => [track, (await stat(join(folder, `${track}.wav`))).size])),
    );
  }

  async function newNote(round) {
    const before = await page.$eval("[data-testid=note-screen]", (node) => node.dataset.noteId).catch(() => null);
    if (before) await page.click("[data-testid=title-home]");
    await page.waitForSelector("[data-testid=quick-note]", { timeout: 10000 });
    await page.click("[data-testid=quick-note]");
    const noteId = await waitFor(
      () => page.$eval("[data-testid=note-screen]", (node) => node.dataset.noteId).catch(() => null),
      { what: "the new note's screen" },
    );
    assert.notEqual(noteId, before);
    await page.evaluate(
      (id, text) => window.kestovaCapture.notes.getState().updateNote(id, { myNotes: text }),
      noteId,
      `Round ${round}: decisions taken`,
    );
    return noteId;
  }

  before(async () => {
    service = await startReferenceService({ testHooks: true, recognitionScript: SCRIPT });
    pulse = await startPulseServer(speakersAndMicrophoneFedBy("voice"));
    pulse.playTone("voice", 440);
    pulse.playTone("speakers", 1000);
    session = await testSession(service.baseUrl, "capturer");
    program = await startProgram({ env: { ...pulse.env, KESTOVA_API_BASE: service.baseUrl } });
    page = await program.ready("main");
    float = await program.ready("recording-float");
    await loadSignedIn(page, { session });
    await page.waitForFunction(() => window.kestovaCapture, { timeout: 30000 });
  });

  after(async () => {
    await program?.stop();
    await pulse?.stop();
    await service?.stop();
  });

  for (const round of [1, 2]) {
    it(`records meeting ${round}: start, both tracks, float, pause, resume, stop`, async () => {
      const noteId = await newNote(round);
      const startedAt = Date.now();
      await record(noteId);
      const meetingId = await waitFor(async () => (await note(noteId)).tandrelMeetingId, { what: "the service meeting" });
      assert.ok(!meetings.some((earlier) => earlier.meetingId === meetingId), "a fresh meeting per note");
      assert.equal((await note(noteId)).status, "capturing");
      await waitForBothSpeakers(noteId);
      await floatShowsLevels();
      if (round === 1) await screenshot(page, "capture-session-recording");

      await page.evaluate(() => window.kestovaCapture.pauseCapture());
      const pausedAt = Date.now();
      assert.deepEqual(
        { status: (await capture()).status, message: (await capture()).captureMessage },
        { status: "paused", message: "Capture paused." },
      );
      const firstStretch = await note(noteId);
      assert.equal(firstStretch.status, "paused");
      assert.deepEqual(
        firstStretch.transcript.filter((line) => !line.isFinal),
        [],
        "a pause settles the line being spoken",
      );
      assert.equal(firstStretch.captureSessions.length, 1);
      assert.equal(firstStretch.captureSessions[0].status, "paused");
      const saved = await savedTracks(meetingId);
      assert.ok(saved.mic > 44 && saved.system > 44, `saved sizes ${JSON.stringify(saved)}`);
      assert.equal((await serviceMeeting(meetingId)).status, "active", "a pause leaves the meeting open");
      const pausedSeconds = (await capture()).elapsedSeconds;
      await pause(2500);
      assert.equal((await capture()).elapsedSeconds, pausedSeconds, "the clock stands still while paused");

      const resumedAt = Date.now();
      await record(noteId);
      assert.equal((await capture()).activeSessionId, firstStretch.captureSessions[0].id);
      await waitFor(async () => (await page.evaluate(() => window.kestovaTranscription.getMeetingId())) === meetingId, {
        what: "the resumed meeting",
      });
      await page.waitForFunction(() => window.kestovaTranscription.isTransportConnected(), { timeout: 30000 });
      await pause(3000);
      assert.ok((await capture()).elapsedSeconds >= pausedSeconds + 2, "the clock goes on from where it stood");

      await page.evaluate(() => window.kestovaCapture.stopCapture());
      const stoppedAt = Date.now();
      const state = await capture();
      assert.deepEqual(
        [state.status, state.captureMessage, state.captureError, state.activeSessionId],
        ["stopped", "Capture stopped.", null, null],
      );
      const remote = await waitFor(
        async () => {
          const meeting = await serviceMeeting(meetingId);
          return meeting.status === "completed" ? meeting : null;
        },
        { timeoutMs: 30000, what: "the meeting to finish on the service" },
      );
      assert.equal(remote.user_note, `Round ${round}: decisions taken`);

      const finished = await note(noteId);
      assert.equal(finished.tandrelMeetingId, meetingId, "resume kept the meeting");
      assert.equal(finished.captureSessions.length, 1);
      const [captured] = finished.captureSessions;
      assert.equal(captured.status, "completed");
      assert.ok(Date.parse(captured.startedAt) >= startedAt - 1000 && Date.parse(captured.startedAt) <= pausedAt);
      assert.ok(Date.parse(captured.endedAt) >= resumedAt && Date.parse(captured.endedAt) <= stoppedAt + 1000);
      const recordedSeconds = (pausedAt - startedAt + stoppedAt - resumedAt) / 1000;
      assert.ok(
        captured.captureActiveSeconds <= recordedSeconds + 1 && captured.captureActiveSeconds >= recordedSeconds - 15,
        `${captured.captureActiveSeconds} s active of ${recordedSeconds.toFixed(1)} s recorded`,
      );
      const finals = finished.transcript.filter((line) => line.isFinal);
      const words = (text) => text.toLowerCase().replace(/[^\p{L}\p{N}\s]/gu, "").split(/\s+/).filter(Boolean).join(" ");
      const utterances = Object.values(SCRIPT.tracks).flat().map((utterance) => words(utterance.text));
      for (const line of finished.transcript) {
        assert.ok(
          utterances.some((utterance) => utterance.startsWith(words(line.text))),
          `a line of one utterance, not joined across the pause: ${JSON.stringify(line.text)}`,
        );
      }
      assert.ok(
        finals.some((line) => line.speaker === "You" && line.source === "microphone" && line.text.toLowerCase().includes("budget")),
        JSON.stringify(finals),
      );
      assert.ok(
        finals.some((line) => line.speaker === "Others" && line.source === "system" && line.text.toLowerCase().includes("friday")),
        JSON.stringify(finals),
      );
      for (const earlier of meetings) {
        assert.equal((await serviceMeeting(earlier.meetingId)).status, "completed", "the earlier meeting stays finished");
        assert.equal((await note(earlier.noteId)).captureSessions.length, 1, "the earlier note is left alone");
      }
      meetings.push({ noteId, meetingId });
    });
  }

  it("keeps a recording's meeting, lines and language change with its note while another note is open", async () => {
    const recorded = await newNote(4);
    await page.evaluate((id) => {
      window.recordOutcome = window.kestovaCapture.startCaptureForNote(id).then(() => "ok", String);
    }, recorded);
    await page.waitForSelector("[data-testid=confirm-dialog]", { timeout: 30000 });
    await page.click("[data-testid=confirm-checkbox]");
    await page.click("[data-testid=confirm-accept]");
    // While the start sound plays, the user opens another note and types in it.
    const opened = await newNote(5);
    assert.equal(await page.evaluate(() => window.recordOutcome), "ok");
    const meetingId = await waitFor(async () => (await note(recorded)).tandrelMeetingId, { what: "the service meeting" });
    assert.equal((await note(opened)).tandrelMeetingId, undefined, "the note on screen is not bound");

    // The opened note's own panel changes the transcription language of the running recording.
    // The panel keeps its open state from note to note: it is opened only when it is closed.
    if (!(await page.$("[data-testid=transcript-panel]"))) await page.click("[data-testid=record-control-wave]");
    await page.waitForSelector("[data-testid=transcript-panel] [data-testid=transcript-language-button]", { timeout: 10000 });
    await page.click("[data-testid=transcript-panel] [data-testid=transcript-language-button]");
    await page.click("[data-testid=transcript-language-option][data-language=English]");
    const changedAt = new Date().toISOString();
    await page.waitForFunction(
      () => window.kestovaTranscription.captureLanguage() === "English" && window.kestovaTranscription.isTransportConnected(),
      { timeout: 30000 },
    );
    await waitFor(
      async () => (await note(recorded)).transcript.find((line) => line.isFinal && line.recordedAt > changedAt),
      { timeoutMs: 60000, intervalMs: 500, what: "a line recorded after the language change" },
    );
    const other = await note(opened);
    assert.deepEqual([other.transcript, other.tandrelMeetingId, other.status], [[], undefined, "draft"]);

    await page.evaluate(() => window.kestovaCapture.stopCapture());
    const remote = await waitFor(
      async () => {
        const meeting = await serviceMeeting(meetingId);
        return meeting.status === "completed" ? meeting : null;
      },
      { timeoutMs: 30000, what: "the meeting to finish on the service" },
    );
    assert.equal(remote.user_note, "Round 4: decisions taken", "the recorded note's own text reached its meeting");
  });

  it("finishes and enhances a recording from the note's enhanced-note button", async () => {
    const noteId = await newNote(3);
    await record(noteId);
    const meetingId = await waitFor(async () => (await note(noteId)).tandrelMeetingId, { what: "the service meeting" });
    await waitForBothSpeakers(noteId);
    // Live insights may already have filled the enhanced note: the button offers to write or update it.
    assert.match(await page.$eval("[data-testid=enhanced-note-button]", (node) => node.dataset.state), /^(generate|update)$/);
    await page.click("[data-testid=enhanced-note-button]");
    await page.waitForSelector("[data-testid=enhanced-editor] h2", { timeout: 60000 });
    const state = await capture();
    assert.deepEqual([state.status, state.activeNoteId, state.activeSessionId], ["stopped", null, null]);
    const remote = await serviceMeeting(meetingId);
    assert.equal(remote.status, "completed", "the recording was stopped before the note was written");
    assert.equal(remote.user_note, "Round 3: decisions taken");
    const enhanced = await note(noteId);
    assert.equal(enhanced.status, "enhanced");
    assert.equal(enhanced.captureSessions[0].status, "completed");
    assert.match(enhanced.enhancedNote.summary, /\S/);
    assert.equal(await page.$eval("[data-testid=enhanced-note-button]", (node) => node.dataset.state), "view");
    await screenshot(page, "capture-session-finished-and-enhanced");
  });
});
