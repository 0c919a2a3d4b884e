import { describe, expect, it } from "vitest";
import { noteRowTime } from "./dates";

const now = new Date(2026, 11, 15, 18, 30);
const at = (hours: number, minutes: number, daysBefore = 0) =>
  new Date(2026, 11, 15 - daysBefore, hours, minutes).toISOString();

describe("a note row's time", () => {
  it.each([
    ["just after midnight", "en", at(0, 5), "00:05"],
    ["just after midnight", "zh", at(0, 5), "00:05"],
    ["in the afternoon", "en", at(13, 40), "13:40"],
    ["a day before", "en", at(9, 0, 1), "Dec 14"],
    ["a day before", "zh", at(9, 0, 1), "12月14日"],
  ] as const)("%s, in %s: the 24-hour clock today, else the day", (_, locale, updatedAt, shown) => {
    expect(noteRowTime(updatedAt, locale, now)).toBe(shown);
  });
});
