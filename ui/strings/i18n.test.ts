import { afterEach, describe, expect, it, vi } from "vitest";
import { getLocale, setLocale, subscribeLocale, t, translate, type StringTable } from "./i18n";

const english: StringTable = {
  note: {
    deleted: "Note deleted",
    onlyEnglish: "Only in English",
    message: '"{title}" will be deleted.',
    twice: "{title} / {title}",
    pair: 'Pause "{otherTitle}" and start "{targetTitle}"?',
  },
  branch: { leaf: "leaf" },
};
const chinese: StringTable = {
  note: {
    deleted: "笔记已删除",
    message: "「{title}」将被删除。",
    twice: "{title}／{title}",
    pair: "暂停「{otherTitle}」并开始「{targetTitle}」？",
  },
  branch: "not a table",
};

describe("translate", () => {
  it.each([
    ["a key in both tables", "note.deleted", "笔记已删除"],
    ["a key only in English", "note.onlyEnglish", "Only in English"],
    ["a key in neither table", "note.missing", "note.missing"],
    ["a key under a text instead of a table", "branch.leaf", "leaf"],
    ["a key naming a table, not a text", "note", "note"],
    ["a key reaching into the object prototype", "note.constructor", "note.constructor"],
  ])("resolves %s", (_, key, expected) => {
    expect(translate(chinese, english, key)).toBe(expected);
  });

  it("fills every occurrence of a placeholder", () => {
    expect(translate(chinese, english, "note.twice", { title: "Q3" })).toBe("Q3／Q3");
  });

  it("keeps a placeholder that is not supplied, or supplied as undefined", () => {
    expect(translate(english, english, "note.pair", { otherTitle: "A" })).toBe('Pause "A" and start "{targetTitle}"?');
    expect(translate(english, english, "note.message", { title: undefined })).toBe('"{title}" will be deleted.');
    expect(translate(english, english, "note.message")).toBe('"{title}" will be deleted.');
  });

  it("inserts values as text, without filling placeholders inside them", () => {
    expect(translate(chinese, english, "note.pair", { otherTitle: "{targetTitle}", targetTitle: 7 })).toBe(
      "暂停「{targetTitle}」并开始「7」？",
    );
    expect(translate(english, english, "note.message", { title: "$& and $1" })).toBe('"$& and $1" will be deleted.');
  });

  it("fills placeholders of the English fallback text", () => {
    const withoutMessage: StringTable = { note: {} };
    expect(translate(withoutMessage, english, "note.message", { title: "Weekly" })).toBe('"Weekly" will be deleted.');
  });
});

describe("t", () => {
  afterEach(() => setLocale("en"));

  it("reads the table of the current interface language", () => {
    expect(t("sidebar.historyPrevious7")).toBe("Previous 7 days");
    setLocale("zh");
    expect(t("sidebar.historyPrevious7")).toBe("过去 7 天");
    expect(t("sidebar.historyPrevious7", undefined, "en")).toBe("Previous 7 days");
  });

  it("fills placeholders in the real tables", () => {
    setLocale("zh");
    expect(t("note.switchRecordingMessage", { otherTitle: "周会", targetTitle: "客户电话" })).toBe(
      "暂停「周会」并开始录制「客户电话」？",
    );
  });

  it("tells subscribers about a change of language, once", () => {
    const listener = vi.fn();
    const unsubscribe = subscribeLocale(listener);
    setLocale("zh");
    setLocale("zh");
    unsubscribe();
    setLocale("en");
    expect(listener.mock.calls).toEqual([["zh"]]);
    expect(getLocale()).toBe("en");
  });
});
