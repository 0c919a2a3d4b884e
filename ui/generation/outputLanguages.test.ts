import { describe, expect, it } from "vitest";
import { noteOutputLanguage, OUTPUT_LANGUAGES, sameLanguage, searchOutputLanguages } from "./outputLanguages";

describe("output languages", () => {
  it("lists forty distinct codes, English and Chinese first", () => {
    const codes = OUTPUT_LANGUAGES.map((language) => language.code);
    expect(new Set(codes).size).toBe(40);
    expect(codes.slice(0, 2)).toEqual(["en", "zh"]);
  });

  it.each([
    ["a code", "UK", ["uk"]],
    ["an English name", "span", ["es"]],
    ["a native name", "日本", ["ja"]],
    ["a native name ignoring case", "SUOMI", ["fi"]],
    ["nothing", "klingon", []],
  ])("searches by %s", (_name, query, codes) => {
    expect(searchOutputLanguages(query).map((language) => language.code)).toEqual(codes);
  });

  it("shows every language for a blank search", () => {
    expect(searchOutputLanguages("  ")).toHaveLength(40);
  });

  it.each([
    ["the note's own language", { enhancedOutputLanguage: "FR" }, { enhancedNoteLanguage: "de" }, "en", "fr"],
    [
      "the setting when the note's is not listed",
      { enhancedOutputLanguage: "xx" },
      { enhancedNoteLanguage: "de" },
      "en",
      "de",
    ],
    ["Chinese for a Chinese interface", {}, {}, "zh", "zh"],
    ["English otherwise", {}, { enhancedNoteLanguage: "xx" }, "en", "en"],
  ] as const)("a note is written in %s", (_name, note, settings, locale, expected) => {
    expect(noteOutputLanguage(note, settings, locale)).toBe(expected);
  });

  it.each([
    ["EN", "en", true],
    ["", "", false],
    [undefined, "en", false],
    ["zh", "en", false],
  ])("%s and %s are the same language: %s", (a, b, expected) => {
    expect(sameLanguage(a, b)).toBe(expected);
  });
});
