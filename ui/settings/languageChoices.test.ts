import { describe, expect, it } from "vitest";
import { mergeSettings, type NoteSettings } from "../notes/noteSettings";
import { effectiveNoteLanguage, searchOutputLanguages } from "../generation/outputLanguages";
import { interfaceLanguageChange } from "./languageChoices";

const settings = (change: Partial<NoteSettings>) => mergeSettings(undefined, change);

describe("the interface language and the note language that follows it", () => {
  it.each([
    {
      case: "no note language chosen",
      from: settings({ uiLocale: "en" }),
      to: "zh",
      change: { uiLocale: "zh", enhancedNoteLanguage: "zh" },
    },
    {
      case: "a blank note language",
      from: settings({ uiLocale: "en", enhancedNoteLanguage: "  " }),
      to: "zh",
      change: { uiLocale: "zh", enhancedNoteLanguage: "zh" },
    },
    {
      case: "the note language equal to the interface",
      from: settings({ uiLocale: "zh", enhancedNoteLanguage: "zh" }),
      to: "en",
      change: { uiLocale: "en", enhancedNoteLanguage: "en" },
    },
    {
      case: "Spanish chosen explicitly",
      from: settings({ uiLocale: "en", enhancedNoteLanguage: "es" }),
      to: "zh",
      change: { uiLocale: "zh" },
    },
    {
      case: "Chinese chosen under an English interface",
      from: settings({ uiLocale: "en", enhancedNoteLanguage: "zh" }),
      to: "zh",
      change: { uiLocale: "zh" },
    },
  ] as const)("$case", ({ from, to, change }) => {
    expect(interfaceLanguageChange(from, to)).toEqual(change);
  });
});

describe("the effective note language and the language search", () => {
  it.each([
    { chosen: "es", locale: "en", effective: "es" },
    { chosen: " ES ", locale: "zh", effective: "es" },
    { chosen: "xx", locale: "zh", effective: "zh" },
    { chosen: undefined, locale: "en", effective: "en" },
    { chosen: "", locale: "zh", effective: "zh" },
  ] as const)("$chosen under $locale is $effective", ({ chosen, locale, effective }) => {
    expect(effectiveNoteLanguage(chosen, locale)).toBe(effective);
  });

  it.each([
    { query: "", first: "en", count: 40 },
    { query: "SPAN", first: "es", count: 1 },
    { query: "日本", first: "ja", count: 1 },
    { query: "slov", first: "sk", count: 2 },
    { query: "  deutsch ", first: "de", count: 1 },
    { query: "klingon", first: undefined, count: 0 },
  ])("searching '$query' finds $count", ({ query, first, count }) => {
    const found = searchOutputLanguages(query);
    expect([found.length, found[0]?.code]).toEqual([count, first]);
  });
});
