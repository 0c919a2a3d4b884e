// The user's calendars in the real program: a local .ics file with a weekly event, one moved
// occurrence and an all-day event shows the right rows under "Coming up" in English and
// Chinese, and pressing an event opens its note with the title and attendees; a calendar
// served by the reference service is read again at the next start, and shows from the last
// read while the service is gone, with the reason in the settings.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startReferenceService } from "../../ui/test-support/referenceService.mjs";
import { seriousAccessibilityFindings } from "../support/axe.mjs";
import { loadSignedIn, reloadInLocale, screenshot, testSession } from "../support/appShellScenes.mjs";
import { startProgramInFreshHome } from "../support/restartableProgram.mjs";
import { waitFor } from "../support/program.mjs";

const pad = (n) => String(n).padStart(2, "0");
/** A local date-time of iCalendar ("floating": the computer's own zone), `days` from today. */
function floating(days, hours, minutes = 0) {
  const d = new Date();
  d.setDate(d.getDate() + days);
  return `${d.getFullYear()}${pad(d.getMonth() + 1)}${pad(d.getDate())}T${pad(hours)}${pad(minutes)}00`;
}
function day(days) {
  return floating(days, 0).slice(0, 8);
}

function teamCalendar() {
  return [
    "BEGIN:VCALENDAR",
    "VERSION:2.0",
    "PRODID:-//Kestova tests//EN",
    "BEGIN:VEVENT",
    "UID:weekly@kestova.test",
    "DTSTAMP:20260101T000000Z",
    `DTSTART:${floating(-6, 10)}`,
    `DTEND:${floating(-6, 10, 30)}`,
    "RRULE:FREQ=WEEKLY",
    "SUMMARY:Weekly sync",
    "LOCATION:https://acme.zoom.us/j/123",
    "ATTENDEE;CN=Ann Lee:mailto:ann@example.com",
    "ATTENDEE;CN=Bo Chen:mailto:bo@example.com",
    "END:VEVENT",
    "BEGIN:VEVENT",
    "UID:weekly@kestova.test",
    "DTSTAMP:20260101T000000Z",
    `RECURRENCE-ID:${floating(1, 10)}`,
    `DTSTART:${floating(2, 15)}`,
    `DTEND:${floating(2, 16)}`,
    "SUMMARY:Weekly sync (moved)",
    "ATTENDEE;CN=Ann Lee:mailto:ann@example.com",
    "END:VEVENT",
    "BEGIN:VEVENT",
    "UID:offsite@kestova.test",
    "DTSTAMP:20260101T000000Z",
    `DTSTART;VALUE=DATE:${day(0)}`,
    `DTEND;VALUE=DATE:${day(1)}`,
    "SUMMARY:Offsite",
    "END:VEVENT",
    "END:VCALENDAR",
    "",
  ].join("\r\n");
}

function servedCalendar(title) {
  return [
    "BEGIN:VCALENDAR",
    "VERSION:2.0",
    "BEGIN:VEVENT",
    "UID:served@kestova.test",
    "DTSTAMP:20260101T000000Z",
    `DTSTART:${floating(3, 9)}`,
    `DTEND:${floating(3, 9, 30)}`,
    `SUMMARY:${title}`,
    "END:VEVENT",
    "END:VCALENDAR",
    "",
  ].join("\r\n");
}

/** Each day row of "Coming up": its texts, the events as "time title". */
const comingUp = (page) =>
  page.$$eval("[data-testid=coming-up-day]", (days) =>
    days.map((dayRow) => {
      const events = [...dayRow.querySelectorAll("[data-testid=coming-up-event]")].map((event) =>
        [...event.querySelectorAll(".shell-day-event-time, .shell-day-event-title")].map((n) => n.textContent).join(" "),
      );
      return events.length ? events : [dayRow.querySelector(".ui-body")?.textContent];
    }),
  );

describe("calendars in the program", () => {
  let service;
  let app;
  let main;
  let session;
  let folder;

  async function openSettings() {
    await main.click("[data-testid=open-menu]");
    await main.waitForSelector("[data-testid=account-button]");
    await main.click("[data-testid=account-button]");
    await main.click("[data-testid=account-settings]");
    await main.waitForSelector("[data-testid=settings-dialog]");
  }

  /** Closes the settings and the side menu they were opened from. */
  async function closeSettings() {
    await main.keyboard.press("Escape");
    await main.waitForSelector("[data-testid=settings-dialog]", { hidden: true });
    await main.$eval("[data-testid=side-menu-backdrop]", (backdrop) => backdrop.click()).catch(() => {});
    await main.waitForSelector("[data-testid=side-menu]", { hidden: true });
  }

  async function addCalendar(name, address) {
    await openSettings();
    await main.type("[data-testid=calendar-name]", name);
    await main.type("[data-testid=calendar-address]", address);
    await main.click("[data-testid=calendar-add]");
    await main.waitForFunction(
      (wanted) =>
        [...document.querySelectorAll("[data-testid=calendar-row]")].some(
          (row) => row.textContent.includes(wanted) && row.querySelector("[data-testid=calendar-status]").textContent.startsWith("Updated"),
        ),
      { timeout: 30000 },
      name,
    );
  }

  before(async () => {
    folder = await mkdtemp(join(tmpdir(), "kestova-calendar-"));
    await writeFile(join(folder, "team.ics"), teamCalendar());
    service = await startReferenceService({ testHooks: true });
    session = await testSession(service.baseUrl, "calendar-user");
    app = await startProgramInFreshHome(service.baseUrl, "kestova-e2e-calendar-");
    main = app.main;
    await loadSignedIn(main, { session });
  });

  after(async () => {
    await app?.stop();
    await service?.stop();
    if (folder) await rm(folder, { recursive: true, force: true });
  });

  it("shows a local calendar's events for the next days, in English and in Chinese", async () => {
    assert.deepEqual((await comingUp(main))[0], ["Calendar sync coming soon"]);
    await addCalendar("Team", join(folder, "team.ics"));
    await main.$eval("[data-testid=settings-calendars]", (node) => node.scrollIntoView());
    await screenshot(main, "calendar-settings");
    assert.deepEqual(await seriousAccessibilityFindings(main, "[data-testid=settings-calendars]"), []);
    assert.equal(
      await main.$eval("[data-testid=calendar-row]", (row, path) => row.textContent.includes(path), join(folder, "team.ics")),
      false,
      "the address is not shown whole",
    );
    await closeSettings();
    assert.deepEqual(await comingUp(main), [
      ["All day Offsite"],
      ["No events"],
      ["15:00 Weekly sync (moved)"],
      ["No events"],
      ["No events"],
    ]);
    await screenshot(main, "calendar-coming-up");
    assert.deepEqual(await seriousAccessibilityFindings(main, "[data-testid=coming-up]"), []);
    await main.click("[data-testid=coming-up-next]");
    // The week after, the event is back at its time.
    await waitFor(async () => (await comingUp(main))[3][0] === "10:00 Weekly sync", { what: "next week's occurrence" });
    await main.click("[data-testid=coming-up-previous]");
    await waitFor(async () => (await comingUp(main))[0][0] === "All day Offsite", { what: "today's row again" });

    await reloadInLocale(main, "zh");
    await main.waitForFunction(() => document.querySelectorAll("[data-testid=coming-up-event]").length > 0, { timeout: 30000 });
    const rows = await comingUp(main);
    assert.deepEqual(rows[0], ["全天 Offsite"]);
    assert.deepEqual(rows[1], ["无活动"]);
    await screenshot(main, "calendar-coming-up-zh");
    await reloadInLocale(main, "en");
  });

  it("opens an event's note with its title and attendees, and the same note again", async () => {
    await main.waitForFunction(() => document.querySelectorAll("[data-testid=coming-up-event]").length > 0, { timeout: 30000 });
    const openMoved = () =>
      main.$$eval("[data-testid=coming-up-event] button", (buttons) =>
        buttons.find((button) => button.textContent.includes("moved")).click(),
      );
    await openMoved();
    const noteId = await waitFor(
      () => main.$eval("[data-testid=note-screen]", (node) => node.dataset.noteId).catch(() => null),
      { what: "the event's note" },
    );
    const note = await main.evaluate((id) => window.kestovaCapture.notes.getState().notes.find((n) => n.id === id), noteId);
    assert.equal(note.title, "Weekly sync (moved)");
    assert.equal(note.myNotes, "Attendees: Ann Lee\n");
    assert.deepEqual(note.participants, [{ name: "Ann Lee" }]);
    await main.click("[data-testid=title-home]");
    await main.waitForSelector("[data-testid=coming-up]");
    await openMoved();
    await waitFor(async () => (await main.$eval("[data-testid=note-screen]", (n) => n.dataset.noteId).catch(() => null)) === noteId, {
      what: "the same note",
    });
    await main.click("[data-testid=title-home]");
    await main.waitForSelector("[data-testid=coming-up]");
  });

  it("reads a served calendar again at the next start, and shows the last read while the service is gone", async () => {
    const put = (text) => fetch(`${service.baseUrl}/dev/calendar.ics`, { method: "PUT", body: text });
    await put(servedCalendar("Planning v1"));
    await addCalendar("Served", `${service.baseUrl}/dev/calendar.ics`);
    await closeSettings();
    assert.deepEqual((await comingUp(main))[3], ["09:00 Planning v1"]);

    await put(servedCalendar("Planning v2"));
    main = await app.restart();
    await main.waitForFunction(
      () => [...document.querySelectorAll("[data-testid=coming-up-event]")].some((e) => e.textContent.includes("Planning v2")),
      { timeout: 30000 },
    );

    await service.stop();
    service = null;
    main = await app.restart();
    await main.waitForSelector("[data-testid=coming-up]", { timeout: 30000 });
    await openSettings();
    await main.waitForFunction(
      () =>
        [...document.querySelectorAll("[data-testid=calendar-row]")].some(
          (row) => row.textContent.includes("Served") && row.textContent.includes("Could not read this calendar"),
        ),
      { timeout: 30000 },
    );
    await closeSettings();
    assert.deepEqual((await comingUp(main))[3], ["09:00 Planning v2"], "the last read still shows");
    const toast = await main.$eval("[data-testid=toast]", (node) => node.textContent).catch(() => "");
    assert.doesNotMatch(toast, /calendar/i, "a failing calendar is no toast on home");
  });
});
