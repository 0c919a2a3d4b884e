import { describe, expect, it } from "vitest";
import { historyGroups } from "../notes/noteLists";
import type { Note } from "../notes/noteTypes";

const today = new Date(2025, 4, 20, 9, 30);

function noteUpdated(daysAgo: number, hour = 12): Note {
  const updated = new Date(today.getFullYear(), today.getMonth(), today.getDate() - daysAgo, hour);
  return {
    id: `note_${daysAgo}_${hour}`,
    title: `Note ${daysAgo}`,
    createdAt: updated.toISOString(),
    updatedAt: updated.toISOString(),
    status: "draft",
    myNotes: "",
    transcript: [],
  };
}

describe("side menu history grouping", () => {
  it.each([
    { daysAgo: -1, group: "Today" },
    { daysAgo: 0, group: "Today" },
    { daysAgo: 1, group: "Yesterday" },
    { daysAgo: 2, group: "Previous 7 days" },
    { daysAgo: 7, group: "Previous 7 days" },
    { daysAgo: 8, group: "Older" },
  ])("a note last updated $daysAgo days ago is under $group", ({ daysAgo, group }) => {
    expect(historyGroups([noteUpdated(daysAgo)], "", today).map((g) => g.label)).toEqual([group]);
  });

  it("counts calendar days, not hours: late seven days ago and early eight days ago", () => {
    const groups = historyGroups([noteUpdated(7, 0), noteUpdated(8, 23)], "", today);
    expect(groups.map((g) => [g.label, g.notes.map((n) => n.id)])).toEqual([
      ["Previous 7 days", ["note_7_0"]],
      ["Older", ["note_8_23"]],
    ]);
  });

  it("filters by the trimmed search text in any letter case and leaves empty groups out", () => {
    const notes = [
      { ...noteUpdated(0), title: "Weekly Sync" },
      { ...noteUpdated(3), title: "Budget" },
    ];
    expect(historyGroups(notes, "  weekly ", today).map((g) => [g.label, g.notes.length])).toEqual([["Today", 1]]);
  });
});
