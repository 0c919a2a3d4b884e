import { describe, expect, it } from "vitest";
import { continueGroups, historyEmptyText, historyGroups, visibleNotes } from "./noteLists";
import { note } from "./notes.fixture";

/** A local time `daysAgo` calendar days before 2025-03-10 at the given hour. */
function local(daysAgo: number, hour = 12): string {
  return new Date(2025, 2, 10 - daysAgo, hour, 0, 0).toISOString();
}
const today = new Date(2025, 2, 10, 8, 30);

describe("note lists", () => {
  it("show nothing while signed out, else the user's notes and the one being recorded", () => {
    const notes = [
      note({ id: "a", ownerUserId: "7" }),
      note({ id: "b", ownerUserId: "8" }),
      note({ id: "c", ownerUserId: "8" }),
      note({ id: "d", ownerUserId: "7", status: "deleted" }),
      note({ id: "e" }),
    ];
    expect(visibleNotes(notes, null, "c")).toEqual([]);
    expect(visibleNotes(notes, "7", "c").map((n) => n.id)).toEqual(["a", "c"]);
  });

  it.each([
    [0, "Today"],
    [-1, "Today"],
    [1, "Yesterday"],
    [2, "Previous 7 days"],
    [7, "Previous 7 days"],
    [8, "Older"],
  ])("put a note last updated %i days ago under %s", (daysAgo, label) => {
    const groups = historyGroups([note({ id: "a", updatedAt: local(daysAgo, 23) })], "", today);
    expect(groups.map((g) => g.label)).toEqual([label]);
  });

  it("group the sidebar history newest first, filtered by title ignoring case", () => {
    const notes = [
      note({ id: "old", title: "Budget 2024", updatedAt: local(30) }),
      note({ id: "morning", title: "budget standup", updatedAt: local(0, 7) }),
      note({ id: "noon", title: "BUDGET review", updatedAt: local(0, 8) }),
      note({ id: "other", title: "Hiring", updatedAt: local(1) }),
    ];
    const groups = historyGroups(notes, "  Budget ", today);
    expect(groups.map((g) => [g.period, g.notes.map((n) => n.id)])).toEqual([
      ["today", ["noon", "morning"]],
      ["older", ["old"]],
    ]);
    expect(historyEmptyText(" x ")).toBe("No matching notes.");
    expect(historyEmptyText("  ")).toBe("No notes yet.");
  });

  it("group the 20 newest notes for home by local day, newest day first", () => {
    const notes = Array.from({ length: 22 }, (_, i) =>
      note({ id: `n${i}`, updatedAt: local(Math.floor(i / 10), 20 - (i % 10)) }),
    );
    const groups = continueGroups(notes.reverse(), "en");
    expect(groups.map((g) => g.notes.length)).toEqual([10, 10]);
    expect(groups[0].notes.map((n) => n.id).slice(0, 3)).toEqual(["n0", "n1", "n2"]);
    expect(groups.map((g) => g.label)).toEqual(["Mon, Mar 10", "Sun, Mar 9"]);
    expect(continueGroups(notes, "zh")[0].label).toBe("3月10日周一");
  });
});
