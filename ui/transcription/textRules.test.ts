import { describe, expect, it } from "vitest";
import { isFiller, isTooShort } from "./fillerRules";
import { isHallucination } from "./hallucination";
import { NOISE_PATTERNS } from "./noisePatterns";

describe("filler", () => {
  it.each([
    "",
    "...",
    "uh",
    "Uhhh",
    "umm",
    "Ah!",
    "ohhh",
    "er",
    "errr",
    "eh",
    "hmm",
    "mhm",
    "mm",
    "mmmm",
    "huh?",
    "Thank",
    "thanks.",
    "嗯",
    "嗯嗯嗯",
    "呃，啊",
    "哈哈呵",
  ])("%j is filler", (text) => expect(isFiller(text)).toBe(true));

  it.each(["uhm", "m", "mh", "thank you", "thanksgiving", "oh no", "hello", "嗯好", "ok"])("%j is not filler", (text) =>
    expect(isFiller(text)).toBe(false),
  );
});

describe("too short for a partial line", () => {
  it.each([
    ["", true],
    ["umm", true],
    ["hello", true],
    ["a1b2c3d", true],
    ["你好吗", true],
    ["ok 你好", true],
    ["hello there", false],
    ["wonderful", false],
    ["a1b2c3d4", false],
    ["你好你好", false],
    ["ok 你好世界", false],
  ])("%j → %s", (text, short) => expect(isTooShort(text)).toBe(short));
});

// One example per noise pattern, in the order of the list; each must be matched by the
// pattern it stands beside.
const NOISE_EXAMPLES: [string, string][] = [
  ["^嗯[。．.!?！？…~～]*$", "嗯。"],
  ["^啊[。．.!?！？…~～]*$", "啊!"],
  ["^呃[。．.!?！？…~～]*$", "呃……"],
  ["^哦[。．.!?！？…~～]*$", "哦~"],
  ["^唉[。．.!?！？…~～]*$", "唉？"],
  ["^谢谢大家", "谢谢大家的支持"],
  ["^謝謝大家", "謝謝大家的支持"],
  ["谢谢大家收看", "好的谢谢大家收看"],
  ["謝謝大家收看", "好的謝謝大家收看"],
  ["谢谢观看", "本期节目谢谢观看"],
  ["謝謝觀看", "本期節目謝謝觀看"],
  ["感谢收看", "感谢收看本期节目"],
  ["感謝收看", "感謝收看本期節目"],
  ["感谢观看", "感谢观看本期节目"],
  ["请不吝点赞", "请不吝点赞转发"],
  ["點讚訂閱", "記得點讚訂閱"],
  ["点赞订阅", "记得点赞订阅"],
  ["字幕由", "字幕由志愿者制作"],
  ["字幕提供", "本片字幕提供者"],
  ["字幕组", "某某字幕组出品"],
  ["^字幕$", "字幕"],
  ["^订阅", "订阅频道获取更多"],
  ["^訂閱", "訂閱頻道獲取更多"],
  ["^关注", "关注我们获取更多"],
  ["^關注", "關注我們獲取更多"],
  ["^订阅我的频道", "订阅我的频道吧"],
  ["^訂閱我的頻道", "訂閱我的頻道吧"],
  ["请订阅订阅", "大家请订阅订阅"],
  ["請訂閱訂閱", "大家請訂閱訂閱"],
  ["订阅我的频道", "欢迎订阅我的频道"],
  ["訂閱我的頻道", "歡迎訂閱我的頻道"],
  ["^作词[:：]", "作词：李四"],
  ["^作詞[:：]", "作詞:李四"],
  ["\\(字幕[:：]", "(字幕:张三)"],
  ["（字幕[:：]", "（字幕：张三）"],
  ["字幕\\s*[:：]\\s*[A-Za-z]", "字幕 : Amara"],
  ["\\(不知\\)", "他说(不知)什么"],
  ["（不知）", "他说（不知）什么"],
  ["\\(音\\)", "他说(音)什么"],
  ["（音）", "他说（音）什么"],
  ["謝謝觀眾", "謝謝觀眾朋友"],
  ["谢谢观众", "谢谢观众朋友"],
  ["開啟哈", "記得開啟哈小鈴鐺"],
  ["开启哈", "记得开启哈小铃铛"],
  ["课程讲解的转写", "以下是课程讲解的转写内容"],
  ["課程講解的轉寫", "以下是課程講解的轉寫內容"],
  ["^转写$", "转写"],
  ["^轉寫$", "轉寫"],
  ["^拜拜!?$|^拜拜$", "拜拜!"],
  ["^再見$|^再见$", "再见"],
  ["請問一下", "那個請問一下"],
  ["请问一下", "那个请问一下"],
  ["thanks?\\s+for\\s+watching", "Thanks  for watching!"],
  ["please\\s+subscribe", "PLEASE subscribe to the channel"],
  ["subtitles?\\s+by", "Subtitles by the Amara community"],
  ["\\[音乐\\]", "[音乐]"],
  ["\\[music\\]", "[Music]"],
  ["\\[silence\\]", "[SILENCE]"],
  ["speaking in (a )?foreign language", "(Speaking in foreign language)"],
  ["sings in (a )?foreign language", "she sings in a foreign language"],
  ["^\\*[^*]{2,80}\\*$", "*laughs softly*"],
  ["^\\([^)]*(foreign language|music|applause|silence|inaudible)[^)]*\\)$", "(loud applause)"],
  ["^\\[[^\\]]*(foreign language|music|applause|silence|inaudible)[^\\]]*\\]$", "[inaudible chatter]"],
  ["^thank you\\.?$", "Thank you."],
  ["^thanks\\.?$", "Thanks."],
  ["^recording in progress\\.?$", "Recording in progress."],
];

describe("noise patterns", () => {
  it("every pattern has an example here, in the same order", () => {
    expect(NOISE_PATTERNS.map((p) => p.source)).toEqual(NOISE_EXAMPLES.map(([source]) => source));
  });

  it.each(NOISE_EXAMPLES)("/%s/ matches %j, which is noise on both tracks", (source, example) => {
    expect(NOISE_PATTERNS.find((p) => p.source === source)!.test(example)).toBe(true);
    expect(isHallucination(example, "en-US", "microphone")).toBe(true);
    expect(isHallucination(example, "en-US", "system")).toBe(true);
  });

  it.each([
    "嗯，我觉得这个方案可以",
    "我们先谢谢大家的支持",
    "拜拜啦大家明天见",
    "我想请问你一下预算",
    "Thank you for the update on the budget",
    "We should subscribe to that newsletter",
    "The music at the launch was great",
    "Let me check the 订阅 numbers again",
    "The recording is in progress on the other laptop",
    "Hello",
  ])("%j is speech", (text) => {
    expect(isHallucination(text, "en-US", "microphone")).toBe(false);
    expect(isHallucination(text, "en-US", "system")).toBe(false);
  });
});

describe("hallucination rules beyond the patterns", () => {
  it.each([
    ["nothing but blanks and two characters", "o k", true],
    ["filler", "Hmm.", true],
    ["a subtitle credit with a full-width colon", "制作 字幕 ： 王五", true],
    ["two short parenthesised parts", "We agreed (mostly) on the budget (for now)", true],
    [
      "two short parenthesised parts in a long line",
      "We reviewed the quarterly revenue numbers in detail with finance today (Q3) and agreed the plan (v2)",
      true,
    ],
    ["one parenthesised part of 12 % or more", "The plan is approved (laughs)", true],
    ["one small parenthesised part", "We reviewed the quarterly revenue numbers in detail today (Q3)", false],
    ["a short square-bracketed part", "The build failed again [x]", true],
    ["a long starred stage direction", "*the speaker pauses and sighs deeply* okay then", true],
    ["a long parenthesised stage direction", "(a long description of the background noise here) yes", true],
    ["a short starred word", "We will ship the release on Monday *if* tests pass and docs are done", false],
    ["one character at 45 % or more", "hahahahaha", true],
    ["one character at 40 %", "Hello", false],
    ["six equal runs", "Right right RIGHT right right right", true],
    ["six equal CJK runs", "你好吗 你好吗 你好吗 你好吗 你好吗 你好吗", true],
    ["five equal runs", "right right right right right", false],
    ["six runs, not all equal", "right 对 right 对 right 对", false],
  ])("%s: %j → %s", (_name, text, noise) => {
    expect(isHallucination(text, "en-US", "system")).toBe(noise);
  });

  it.each([
    ["This is a sentence in English", "zh-CN", "microphone", true],
    ["Привет как дела у тебя", "zh", "microphone", true],
    ["This is a sentence in English", "zh-CN", "system", false],
    ["This is a sentence in English", "en-US", "microphone", false],
    ["好的 this is a sentence in English", "zh-CN", "microphone", false],
    ["OK fine yes", "zh-CN", "microphone", false],
  ] as const)("Latin text %j with language %s on %s → %s", (text, language, source, noise) => {
    expect(isHallucination(text, language, source)).toBe(noise);
  });
});
