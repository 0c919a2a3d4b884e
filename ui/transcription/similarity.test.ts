import { describe, expect, it } from "vitest";
import { joinContinuation } from "./joinContinuation";
import {
  characterOverlap,
  continues,
  isCoveredBy,
  isInside,
  isLongerRewrite,
  isSameUtterance,
  isSimilar,
  mutuallyCover,
  shareRun,
  sourcesCompatible,
  wordOverlap,
} from "./similarity";

const TWO_SENTENCES = "We reviewed the budget today. Then we agreed to hire two engineers next month.";

describe("similarity relations of an earlier text A and a newer text B", () => {
  it.each([
    ["Hello there, everyone", "hello there!", true],
    ["hello there", "", true],
    ["我们今天开会", "今天开", true],
    ["the quick brown fox jumps over", "quick fox jumps", true],
    ["the quick brown fox jumps over the dog", "quick red fox jumps over", true],
    ["the quick brown fox jumps", "quick red fox jumps over", false],
    ["a b c", "c b a", false],
    ["hello", "hx", false],
  ])("B covered by A: %j / %j → %s", (a, b, expected) => expect(isCoveredBy(a, b)).toBe(expected));

  it.each([
    ["Hello, World!", "world", true],
    ["abc", "", true],
    ["", "x", false],
    ["hello world", "world peace", false],
  ])("B inside A: %j / %j → %s", (a, b, expected) => expect(isInside(a, b)).toBe(expected));

  it.each([
    ["we should ship the release on friday", "so ship the release then", true],
    ["go on", "well go on", true],
    ["a b", "a b", false],
    ["is a", "this a plan", false],
    ["我们明天开会讨论", "明天开会吧", true],
    ["我们明天", "他们后天", false],
  ])("shared run: %j / %j → %s", (a, b, expected) => expect(shareRun(a, b)).toBe(expected));

  it.each([
    ["", "hello", false],
    ["hello", "   ", false],
    ["we met on monday", "On Monday we met", true],
    ["apples and pears", "oranges", false],
  ])("same utterance: %j / %j → %s", (a, b, expected) => expect(isSameUtterance(a, b)).toBe(expected));

  it("mutual cover works in both directions", () => {
    expect(mutuallyCover("let's review the numbers", "Let's review the quarterly numbers now")).toBe(true);
    expect(mutuallyCover("Let's review the quarterly numbers now", "let's review the numbers")).toBe(true);
    expect(mutuallyCover("budget", "hiring plan")).toBe(false);
  });

  it.each([
    ["we will meet on", "meet on friday", 2],
    ["we will meet", "meeting later", 0],
    ["a b", "", 0],
  ])("word overlap: %j / %j → %i", (a, b, n) => expect(wordOverlap(a, b)).toBe(n));

  it.each([
    ["我们明天开会", "开会讨论预算", 2],
    ["我们明天开会", "明天开会讨论", 4],
    ["hello", "lorem", 2],
    ["ab", "b", 0],
    ["我们", "你好", 0],
  ])("character overlap: %j / %j → %i", (a, b, n) => expect(characterOverlap(a, b)).toBe(n));

  it.each([
    ["we will", "We will meet tomorrow", true],
    ["we will meet on", "meet on friday", true],
    ["我们明天开会", "开会讨论预算", true],
    ["", "anything", false],
    ["plan the sprint", "budget review", false],
  ])("continues: %j / %j → %s", (a, b, expected) => expect(continues(a, b)).toBe(expected));

  it.each([
    ["two sentences containing B", TWO_SENTENCES, "we agreed to hire two engineers", true],
    ["B containing two sentences", "we agreed to hire two engineers", TWO_SENTENCES, false],
    [
      "one sentence 1.5 times as long",
      "we agreed to hire two engineers for the new platform team",
      "we agreed to hire two engineers",
      true,
    ],
    [
      "only eight words against six",
      "we agreed to hire two engineers this month",
      "we agreed to hire two engineers",
      false,
    ],
    ["B of three words", TWO_SENTENCES, "hire two engineers", false],
    ["unrelated texts", TWO_SENTENCES, "the coffee machine is broken again", false],
  ])("longer rewrite, %s: %j / %j → %s", (_name, a, b, expected) => expect(isLongerRewrite(a, b)).toBe(expected));

  it("similar covers same utterance, mutual cover and longer rewrite", () => {
    expect(isSimilar("we should ship", "we should ship the release on friday")).toBe(true);
    expect(isSimilar(TWO_SENTENCES, "we agreed to hire two engineers")).toBe(true);
    expect(isSimilar("the coffee machine", "hiring plan for next year")).toBe(false);
  });

  it.each([
    [undefined, "system", true],
    ["microphone", undefined, true],
    ["system", "system", true],
    ["microphone", "system", false],
  ] as const)("sources %s and %s compatible → %s", (a, b, expected) => expect(sourcesCompatible(a, b)).toBe(expected));
});

describe("joining a continuation", () => {
  it.each([
    ["A blank", "  ", "hello", "hello"],
    ["B without letters", "hello", "...", "hello"],
    ["B begins with A", "we will", "We will meet tomorrow", "We will meet tomorrow"],
    ["word overlap", "we will meet on", "meet on Friday, then", "we will meet on Friday, then"],
    ["overlap keeps B's own spelling", "so we will MEET", "Meet on Friday!", "so we will MEET on Friday!"],
    ["overlap followed by punctuation", "we agreed on", "on, the budget", "we agreed on the budget"],
    ["overlap words not found as typed", "let's meet on", "Meet, on Friday", "let's meet on friday"],
    ["overlap covering all of B", "we will meet", "meet", "we will meet"],
    ["character overlap", "我们明天开会", "开会讨论预算", "我们明天开会讨论预算"],
    ["character overlap after a sentence end", "我们明天开会。", "开会，讨论预算", "我们明天开会。 讨论预算"],
    ["character overlap with nothing left", "我们明天开会", "开会。", "我们明天开会"],
    ["no overlap", "hello", "world", "world"],
  ])("%s: %j + %j → %j", (_name, a, b, joined) => expect(joinContinuation(a, b)).toBe(joined));
});
