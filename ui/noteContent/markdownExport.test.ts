import { describe, expect, it } from "vitest";
import { line, note } from "../notes/notes.fixture";
import { setLocale } from "../strings/i18n";
import { exportFileName, noteExportDocument } from "./markdownExport";
import { formatNoteActionLine } from "./noteActionTrace";
import { noteCopyHtml, noteCopyText } from "./noteCopy";

describe("export file name", () => {
  it.each([
    ["Q3: plan/review?", "Q3- plan-review-.md"],
    ['a\\b*c"d<e>f|g', "a-b-c-d-e-f-g.md"],
    ["  many   blanks\there ", "many blanks here.md"],
    ["", "note.md"],
    ["   ", "note.md"],
    ["x".repeat(100), "x".repeat(80) + ".md"],
    ["会".repeat(90), "会".repeat(80) + ".md"],
  ])("%j → %j", (title, fileName) => {
    expect(exportFileName(title)).toBe(fileName);
  });
});

describe("export document", () => {
  const base = note({ id: "n1", title: "Budget review", createdAt: "2025-03-01T09:00:00.000Z" });

  it("holds title, date, notes, the enhanced note under its heading and the transcript in time order", () => {
    const exported = noteExportDocument(
      {
        ...base,
        meetingDate: "2025-03-02T10:00:00.000Z",
        myNotes: " my notes \n",
        transcript: [
          line(" Agreed. ", { startTime: 65.7, speaker: "You" }),
          line("   ", { startTime: 70 }),
          line("Fine", { startTime: 5, speaker: "" }),
        ],
      },
      "- point",
    );
    expect(exported).toBe(
      [
        "# Budget review",
        "> 2025-03-02T10:00:00.000Z",
        "## Notes\n\nmy notes",
        "## Enhanced meeting note\n\n- point",
        "## Live transcript\n\n- **[0:05]** Fine\n- **[1:05] You:** Agreed.",
      ].join("\n\n") + "\n",
    );
  });

  it("orders the lines of both tracks by meeting time, keeping the order of lines at the same time", () => {
    const exported = noteExportDocument(
      {
        ...base,
        transcript: [
          line("Start", { startTime: 0, speaker: "You", source: "microphone" }),
          line("Late result", { startTime: 5, speaker: "Others", source: "system" }),
          line("Earlier", { startTime: 4, speaker: "You", source: "microphone" }),
          line("Same time", { startTime: 5, speaker: "You", source: "microphone" }),
          line("After the pause", { startTime: 62, speaker: "You", source: "microphone" }),
        ],
      },
      "",
    );
    expect(exported.split("## Live transcript\n\n")[1]).toBe(
      [
        "- **[0:00] You:** Start",
        "- **[0:04] You:** Earlier",
        "- **[0:05] Others:** Late result",
        "- **[0:05] You:** Same time",
        "- **[1:02] You:** After the pause",
      ].join("\n") + "\n",
    );
  });

  it("keeps Markdown that begins with a heading as it is, and writes labels in the interface language", () => {
    setLocale("zh");
    try {
      const exported = noteExportDocument({ ...base, title: " ", myNotes: "笔记内容" }, "## 摘要\n\n内容");
      expect(exported).toBe("# 会议\n\n> 2025-03-01T09:00:00.000Z\n\n## 笔记\n\n笔记内容\n\n## 摘要\n\n内容\n");
    } finally {
      setLocale("en");
    }
  });

  it("is empty for a note with neither notes, enhanced content nor transcript", () => {
    expect(noteExportDocument({ ...base, myNotes: "  ", transcript: [line(" ")] }, "  ")).toBe("");
  });
});

describe("copy", () => {
  it("writes the title, a blank line and the Markdown without heading marks", () => {
    expect(noteCopyText("Review", "## Summary\nWe agreed.\n### Next\n- a\n#hashtag")).toBe(
      "Review\n\nSummary\nWe agreed.\nNext\n- a\n#hashtag",
    );
    expect(noteCopyText("Only title", "")).toBe("Only title");
  });

  it("writes rich text with the title escaped", () => {
    expect(noteCopyHtml("<b>R</b>", "**x**")).toBe("<h1>&lt;b&gt;R&lt;/b&gt;</h1><p><strong>x</strong></p>");
  });
});

describe("note action lines", () => {
  const at = new Date("2025-03-01T09:00:00.000Z");
  it.each([
    [undefined, "[NoteAction][2025-03-01T09:00:00.000Z] export-md saved"],
    [new TypeError("x"), "[NoteAction][2025-03-01T09:00:00.000Z] export-md saved errorType=TypeError"],
    ["Could not write", "[NoteAction][2025-03-01T09:00:00.000Z] export-md saved errorType=string"],
  ])("with error %j", (error, expected) => {
    expect(formatNoteActionLine("export-md", "saved", at, error)).toBe(expected);
  });
});
