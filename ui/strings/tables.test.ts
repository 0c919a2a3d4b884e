import { describe, expect, it } from "vitest";
import { en } from "./en";
import { zh } from "./zh";
import type { StringTable } from "./i18n";
import { keyVocabulary } from "./keyVocabulary.fixture";

function leaves(table: StringTable, prefix = ""): Map<string, unknown> {
  const out = new Map<string, unknown>();
  for (const [name, node] of Object.entries(table)) {
    const key = prefix + name;
    if (node !== null && typeof node === "object") {
      for (const [inner, value] of leaves(node, `${key}.`)) out.set(inner, value);
    } else {
      out.set(key, node);
    }
  }
  return out;
}

function placeholders(text: string): string[] {
  return [...new Set([...text.matchAll(/\{([^{}]*)\}/g)].map((m) => m[1]))].sort();
}

const tables = { en: leaves(en), zh: leaves(zh) };
const documentedKeys = Object.entries(keyVocabulary).flatMap(([ns, names]) => names.map((n) => `${ns}.${n}`));

describe("string tables", () => {
  it("documents 584 distinct keys in the vocabulary", () => {
    expect(new Set(documentedKeys).size).toBe(584);
  });

  it.each(Object.entries(tables))("%s holds exactly the documented keys", (_, table) => {
    const keys = [...table.keys()];
    expect(keys.filter((k) => !documentedKeys.includes(k))).toEqual([]);
    expect(documentedKeys.filter((k) => !table.has(k))).toEqual([]);
  });

  it.each(Object.entries(tables))("%s has a non-empty text at every key", (_, table) => {
    const bad = [...table].filter(([, text]) => typeof text !== "string" || text.trim() === "");
    expect(bad).toEqual([]);
  });

  it("uses the same placeholders under each key in both languages", () => {
    const mismatched = [...tables.en]
      .map(([key, text]) => ({ key, en: placeholders(String(text)), zh: placeholders(String(tables.zh.get(key))) }))
      .filter((row) => row.en.join() !== row.zh.join());
    expect(mismatched).toEqual([]);
  });

  it("names placeholders in camelCase", () => {
    const bad = [...tables.en, ...tables.zh]
      .flatMap(([key, text]) => placeholders(String(text)).map((name) => `${key}: {${name}}`))
      .filter((entry) => !/\{[a-z][A-Za-z0-9]*\}$/.test(entry));
    expect(bad).toEqual([]);
  });

  it("writes Chinese punctuation full-width after Chinese text", () => {
    const halfWidth = [...tables.zh].filter(([, text]) => /[\u4e00-\u9fff][,.:;?!()]/.test(String(text)));
    expect(halfWidth).toEqual([]);
  });

  it("quotes titles with corner brackets in Chinese", () => {
    const straightQuotes = [...tables.zh].filter(([, text]) => /["“”]/.test(String(text)));
    expect(straightQuotes).toEqual([]);
  });

  it.each([
    ["common.close", "Close", "关闭"],
    [
      "common.checkNetworkRetry",
      "Your connection seems unstable. Check it and try again.",
      "网络好像不太稳定，检查一下后再试一次吧。",
    ],
    ["capture.startRecording", "Start recording", "开始录音"],
    ["capture.captureStarted", "Capture started. {warning}", "采集已开始。{warning}"],
    [
      "capture.stoppedAfterSilence",
      "No new speech for 5 minutes, so transcription stopped.",
      "已经 5 分钟没有新的说话内容，转录已自动停止。",
    ],
    [
      "note.switchRecordingMessage",
      'Pause "{otherTitle}" and start recording "{targetTitle}"?',
      "暂停「{otherTitle}」并开始录制「{targetTitle}」？",
    ],
    ["sidebar.historyPrevious7", "Previous 7 days", "过去 7 天"],
    ["enhanced.outputLanguage", "Note language", "笔记语言"],
    ["settings.updateChecking", "Checking…", "检查中…"],
    ["login.failed", "Sign-in failed", "登录失败"],
    ["templates.categories.general", "General", "通用"],
  ])("%s reads the fixed English and Chinese text", (key, english, chinese) => {
    expect(tables.en.get(key)).toBe(english);
    expect(tables.zh.get(key)).toBe(chinese);
  });
});
