import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { findCallLink } from "./callLinks";
import { occurrenceNow, occurrencesBetween, parseCalendar } from "./calendarEvents";

const team = parseCalendar("team", readFileSync(join(import.meta.dirname, "teamCalendar.fixture.ics"), "utf8"));
const utc = (text: string) => Date.parse(text);
const localDay = (year: number, month: number, day: number) => new Date(year, month - 1, day).getTime();

describe("occurrencesBetween", () => {
  const span = occurrencesBetween([team], utc("2026-12-20T00:00:00Z"), utc("2027-01-13T00:00:00Z"));

  it("expands a weekly event in its time zone, with a dropped and a moved occurrence, and keeps all-day days", () => {
    expect(span.map(({ title, start, end, allDay }) => ({ title, start, end, allDay }))).toEqual([
      { title: "Weekly sync", start: utc("2026-12-21T09:00:00Z"), end: utc("2026-12-21T09:30:00Z"), allDay: false },
      {
        title: "Weekly sync (moved)",
        start: utc("2027-01-05T13:00:00Z"),
        end: utc("2027-01-05T14:00:00Z"),
        allDay: false,
      },
      { title: "Team offsite", start: localDay(2027, 1, 6), end: localDay(2027, 1, 8), allDay: true },
      { title: "Weekly sync", start: utc("2027-01-11T09:00:00Z"), end: utc("2027-01-11T09:30:00Z"), allDay: false },
    ]);
  });

  it("gives each occurrence its call link, attendees and a key of its own", () => {
    expect(span[0]).toMatchObject({
      callLink: "https://acme.zoom.us/j/123456789?pwd=abc",
      attendees: ["Ann Lee", "bo@example.com"],
      calendarId: "team",
    });
    expect(span[1].callLink).toBe("https://meet.google.com/abc-defg-hij");
    expect(span[2].callLink).toBeNull();
    expect(new Set(span.map((o) => o.key)).size).toBe(span.length);
  });

  it("keeps an event that began before the span and still runs", () => {
    const during = occurrencesBetween([team], localDay(2027, 1, 7), localDay(2027, 1, 7) + 3600_000);
    expect(during.map((o) => o.title)).toEqual(["Team offsite"]);
  });

  it("refuses a text that is no calendar", () => {
    expect(() => parseCalendar("bad", "Shopping list")).toThrow();
  });
});

describe("findCallLink", () => {
  it.each([
    [
      ["Room 4", "Join https://teams.microsoft.com/l/meetup-join/19%3a/0?context=x now"],
      "https://teams.microsoft.com/l/meetup-join/19%3a/0?context=x",
    ],
    [["https://example.com/agenda", "<https://acme.webex.com/meet/ann>"], "https://acme.webex.com/meet/ann"],
    [["Room 4", null, undefined], null],
    [["http://acme.zoom.us/j/1"], null],
  ])("%j → %s", (texts, link) => {
    expect(findCallLink(texts)).toBe(link);
  });
});

describe("occurrenceNow", () => {
  it.each([
    ["during the event", "2026-12-21T09:10:00Z", "Weekly sync"],
    ["a few minutes before it starts", "2026-12-21T08:55:00Z", "Weekly sync"],
    ["long before it", "2026-12-21T08:00:00Z", null],
    ["after it ended", "2026-12-21T09:30:00Z", null],
    ["during an all-day event only", "2027-01-06T12:00:00Z", null],
  ])("%s", (_case, at, title) => {
    expect(occurrenceNow([team], Date.parse(at))?.title ?? null).toBe(title);
  });
});
