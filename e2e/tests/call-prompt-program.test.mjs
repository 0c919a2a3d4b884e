// The offer to record a call, in the real program: a private PulseAudio server, the reference
// service, a stored session. The program's own microphone stream never brings the offer; a
// recorder that calls itself "Zoom Meeting" (binary "zoom") on the microphone does, once it held
// it for five seconds; "Record" opens a new note and records it after the participants'
// confirmation, titled by the calendar's event going on; a recording started on an untitled
// note during the event offers the event's title; with the main window hidden the offer comes
// as a desktop notification too (a stand-in notification service on a private session bus),
// whose "Record" brings the window back and records.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { startReferenceService } from "../../ui/test-support/referenceService.mjs";
import { seriousAccessibilityFindings } from "../support/axe.mjs";
import { loadSignedIn, screenshot, testSession } from "../support/appShellScenes.mjs";
import { startProgram, waitFor } from "../support/program.mjs";
import { startNotificationServer } from "../support/notificationServer.mjs";
import { speakersAndMicrophoneFedBy, startPulseServer } from "../support/pulseServer.mjs";

describe("the offer to record a call in the program", () => {
  let service;
  let pulse;
  let program;
  let page;
  let notifications;
  const recorders = [];

  /** A recorder of the microphone that is no part of the program, under the given names. */
  function startCallApp(name, binary) {
    const recorder = spawn(
      "parec",
      ["-d", "mic", `--property=application.name=${name}`, `--property=application.process.binary=${binary}`],
      { env: { ...process.env, ...pulse.env }, stdio: "ignore" },
    );
    recorders.push(recorder);
    return recorder;
  }

  /** The record streams open on the server, as "application.name" texts. */
  async function streamNames() {
    const list = await pulse.pactl("list", "source-outputs");
    return [...list.matchAll(/application\.name = "([^"]*)"/g)].map((match) => match[1]);
  }

  /** A calendar whose one event runs from a few minutes ago for half an hour, as last read. */
  async function seedCalendarEventNow(userId) {
    const stamp = (ms) => new Date(ms).toISOString().replace(/[-:]/g, "").replace(/\.\d+Z$/, "Z");
    const text = [
      "BEGIN:VCALENDAR",
      "VERSION:2.0",
      "BEGIN:VEVENT",
      "UID:now@kestova.test",
      "DTSTAMP:20260101T000000Z",
      `DTSTART:${stamp(Date.now() - 5 * 60000)}`,
      `DTEND:${stamp(Date.now() + 30 * 60000)}`,
      "SUMMARY:Design review",
      "ATTENDEE;CN=Ann Lee:mailto:ann@example.com",
      "END:VEVENT",
      "END:VCALENDAR",
      "",
    ].join("\r\n");
    await page.evaluate(
      (id, calendar) => {
        const source = { id: "cal_1", name: "Work", colour: "#0f766e", address: "https://calendar.example.com/work.ics" };
        localStorage.setItem(`kestova-penvale-calendars-v1:${id}`, JSON.stringify([source]));
        localStorage.setItem(`kestova-penvale-calendar-cache-v1:${id}`, JSON.stringify({ cal_1: { text: calendar, fetchedAt: Date.now() } }));
      },
      userId,
      text,
    );
    await page.reload();
    await page.waitForSelector("[data-testid=main-layout]", { timeout: 30000 });
  }

  /** Answers the real "Before you start" dialog and waits for the recording. */
  async function confirmStart() {
    const dialog = await page.waitForSelector("[data-testid=confirm-dialog]", { timeout: 30000 });
    assert.match(await dialog.evaluate((node) => node.textContent), /Before you start/);
    await page.click("[data-testid=confirm-checkbox]");
    await page.click("[data-testid=confirm-accept]");
    await page.waitForFunction(() => window.kestovaCapture.store.getState().status === "capturing", { timeout: 60000 });
  }

  before(async () => {
    service = await startReferenceService({ testHooks: true });
    pulse = await startPulseServer(speakersAndMicrophoneFedBy("voice"));
    pulse.playTone("voice", 440);
    const session = await testSession(service.baseUrl, "caller");
    notifications = await startNotificationServer();
    program = await startProgram({ env: { ...pulse.env, ...notifications.env, KESTOVA_API_BASE: service.baseUrl } });
    page = await program.ready("main");
    await loadSignedIn(page, { session });
    await seedCalendarEventNow(session.user.id);
    await page.waitForFunction(() => window.kestovaCapture, { timeout: 30000 });
    await page.evaluate(() => {
      window.microphoneUses = [];
      return window.kestovaShell.listen("microphone-use-started", (payload) => window.microphoneUses.push(payload));
    });
  });

  after(async () => {
    for (const recorder of recorders) recorder.kill("SIGKILL");
    await program?.stop();
    await notifications?.stop();
    await pulse?.stop();
    await service?.stop();
  });

  it("offers to record another app's call but never the program's own microphone use", async () => {
    // The page's own microphone, open with no recording held, as the level bars do.
    await page.evaluate(async () => {
      window.ownMicrophone = await navigator.mediaDevices.getUserMedia({ audio: true });
    });
    const ownStreams = await waitFor(async () => ((await streamNames()).length > 0 ? streamNames() : null), {
      what: "the program's own record stream",
    });

    const openedAt = Date.now();
    startCallApp("Zoom Meeting", "zoom");
    const prompt = await page.waitForSelector("[data-testid=call-prompt]", { timeout: 30000 });
    assert.ok(Date.now() - openedAt >= 5000, "the offer waits until the app held the microphone for five seconds");
    assert.equal(
      await prompt.evaluate((node) => node.querySelector("p").textContent),
      "Zoom Meeting is using your microphone — record this meeting?",
    );
    // The program's stream was open for longer than the hold before the call app's was.
    assert.deepEqual(await page.evaluate(() => window.microphoneUses), [{ application: "Zoom Meeting", binary: "zoom" }]);
    assert.ok(ownStreams.length >= 1);
    await page.evaluate(() => window.ownMicrophone.getTracks().forEach((track) => track.stop()));
    await screenshot(page, "call-prompt");
    assert.deepEqual(await seriousAccessibilityFindings(page, "[data-testid=call-prompt]"), []);

    const known = await page.evaluate(() => window.kestovaCapture.notes.getState().settings.callApps);
    assert.deepEqual(known, { zoom: { name: "Zoom Meeting", ask: true } });
  });

  it("records the calendar event's note from the offer after the participants' confirmation", async () => {
    const notesBefore = await page.evaluate(() => window.kestovaCapture.notes.getState().notes.length);
    await page.click("[data-testid=call-prompt-accept]");
    await confirmStart();
    const state = await page.evaluate(() => {
      const { notes, activeNoteId } = window.kestovaCapture.notes.getState();
      const note = notes.find((n) => n.id === activeNoteId);
      return { count: notes.length, recording: window.kestovaCapture.store.getState().activeNoteId, activeNoteId, title: note.title };
    });
    assert.equal(state.count, notesBefore + 1, "a new note");
    assert.equal(state.title, "Design review", "titled by the event going on");
    assert.equal(state.recording, state.activeNoteId, "the new note is the one on screen and recording");
    assert.equal(await page.$("[data-testid=call-prompt]"), null, "the offer is gone");
    assert.equal(await page.$("[data-testid=event-title-offer]"), null, "a titled note gets no title offer");
    await page.evaluate(() => window.kestovaCapture.stopCapture());
  });

  it("offers the event's title when an untitled note starts recording during the event", async () => {
    const noteId = await page.evaluate(() => window.kestovaCapture.notes.getState().createNote());
    await page.evaluate((id) => {
      window.recordOutcome = window.kestovaCapture.startCaptureForNote(id);
    }, noteId);
    await confirmStart();
    const offer = await page.waitForSelector("[data-testid=event-title-offer]", { timeout: 30000 });
    assert.equal(
      await offer.evaluate((node) => node.querySelector("p").textContent),
      "Recording during “Design review” — use it as this note's title?",
    );
    assert.deepEqual(await seriousAccessibilityFindings(page, "[data-testid=event-title-offer]"), []);
    await page.click("[data-testid=event-title-offer-accept]");
    assert.equal(
      await page.evaluate((id) => window.kestovaCapture.notes.getState().notes.find((n) => n.id === id).title, noteId),
      "Design review",
    );
    assert.equal(await page.$("[data-testid=event-title-offer]"), null);
    await page.evaluate(() => window.kestovaCapture.stopCapture());
  });

  it("offers in a desktop notification while the window is hidden, whose Record brings the window back and records", async () => {
    await page.evaluate(() => window.kestovaShell.invoke("background_main_window_command"));
    const before = notifications.notifications().length;
    startCallApp("Microsoft Teams", "teams");
    const shown = await waitFor(() => notifications.notifications()[before] ?? null, {
      timeoutMs: 30000,
      what: "the offer's desktop notification",
    });
    assert.deepEqual(
      { app: shown.app, summary: shown.summary, body: shown.body, actions: shown.actions },
      {
        app: "Kestova Penvale",
        summary: "Kestova Penvale",
        body: "Microsoft Teams is using your microphone — record this meeting?",
        actions: ["accept", "Record", "dismiss", "Not now"],
      },
    );
    notifications.press(shown.id, "accept");
    await confirmStart();
    assert.equal(await page.evaluate(() => window.kestovaShell.window.isVisible()), true, "the window is back");
    await page.evaluate(() => window.kestovaCapture.stopCapture());
  });
});
